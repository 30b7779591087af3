/*
 * Computes the key figures of an EV/FE tree, either by going through the hand combinations and
 * boards or by random sampling. Both ways initialise the evaluation on the root, collect the
 * relevant boards, and build a plan that routes the players' hands to end nodes with a weight and
 * a showdown that compares the hands on a board. Results gather in one accumulator per end node
 * and reach the tree only at a hand-over, under the caller's mutex. A stop request ends a run
 * early, but what was gathered is still handed over. The plan points at the tree's nodes, so the
 * tree must keep its shape meanwhile.
 */
#include "backend/evFe/treeEvaluationFunctions.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "backend/evFe/treeEvaluationPlan.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/monteCarloHelper.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"

namespace backend::evFe::treeEvaluationFunctions {

namespace {

namespace ic = backend::intensiveCalculations;
using detail::Accumulator;
using detail::CardMask;
using detail::EvaluationPlan;
using detail::RelevantBoards;
using detail::Showdown;

// Holds the caller's mutex, if any, for one change of key figures.
class KeyFigureLock {
public:
    // Without a mutex the lock does nothing, for callers that share the key figures with no other
    // thread.
    explicit KeyFigureLock(std::mutex* mutex) : mutex(mutex) {
        if (mutex) mutex->lock();
    }
    ~KeyFigureLock() {
        if (mutex) mutex->unlock();
    }
    // A copy would unlock the same mutex a second time.
    KeyFigureLock(const KeyFigureLock&) = delete;
    KeyFigureLock& operator=(const KeyFigureLock&) = delete;

private:
    std::mutex* mutex;
};

// A root without table counts as 0 players and is refused like any other number outside the range,
// so the arrays sized by the result have at least one entry.
int checkedNumberOfPlayers(const RootNode& root) {
    const TableProperties* table = root.GetTableProperties();
    const int n = table ? table->numberOfPlayers : 0;
    if (n < 1 || n > static_cast<int>(ic::kMaxPlayers))
        throw std::invalid_argument("A tree is evaluated for 1 to 10 players.");
    return n;
}

// Per end node the showdowns gathered since the last hand-over.
class EndAccumulators {
public:
    // The accumulators stand in the order of plan.ends(), so the end index that route passes to a
    // sink addresses both. The plan is held by reference and must outlive this object.
    EndAccumulators(const EvaluationPlan& plan, int slotCount)
        : plan(plan), accumulators(plan.ends().size(), Accumulator(slotCount)) {}

    Accumulator& operator[](int end) { return accumulators[static_cast<std::size_t>(end)]; }

    // Hands everything over to the end nodes and updates the key figures.
    void handOverAndUpdate(RootNode& root, std::mutex* mutex) {
        // One lock spans the additions and the update, so a reader holding the same mutex does not
        // see new showdowns next to old key figures.
        KeyFigureLock lock(mutex);
        for (std::size_t e = 0; e < accumulators.size(); ++e) {
            Accumulator& accumulator = accumulators[e];
            if (!accumulator.dirty) continue;
            plan.ends()[e].node->AddShowdowns(accumulator.equity, accumulator.slots);
            // Emptied after the addition; otherwise the next hand-over would add the same
            // showdowns to the node again.
            accumulator.reset();
        }
        root.UpdateKeyFigures();
    }

private:
    const EvaluationPlan& plan;
    std::vector<Accumulator> accumulators;
};

// One hand of a range: its card mask for finding shared cards, its index for the plan's routing,
// and its weight as a factor.
struct HandEntry {
    CardMask mask;
    int index;
    double factor;
};

// One list per player of every hand of his range with its weight (group weight / 1000). A
// player none of whose groups holds a hand takes no part: his list is empty.
std::vector<std::vector<HandEntry>> handListsOf(const ic::WeightedRanges& ranges, int players) {
    std::vector<std::vector<HandEntry>> lists(static_cast<std::size_t>(players));
    for (int p = 0; p < players && static_cast<std::size_t>(p) < ranges.size(); ++p) {
        for (const auto& group : ranges[static_cast<std::size_t>(p)]) {
            if (group.hands.empty()) continue;
            // A group weight of 500 gives its hands the factor 0.5.
            const double factor = group.weight / 1000.0;
            for (const CardMask hand : ic::getCardsInOne(group.hands, 0))
                lists[static_cast<std::size_t>(p)].push_back(
                    {hand, ic::convertBoardTypeToBinaryHand(hand), factor});
        }
    }
    return lists;
}

// The enumeration over hand combinations and boards.
class Enumeration {
public:
    // Keeps references to the root, the stop flag, the options, the boards' data and the
    // statistics, so all of them must outlive the object. The check interval is raised to at least
    // 1 because it is used as a divisor.
    Enumeration(RootNode& root, const std::atomic<bool>& stop, const EvaluationOptions& options,
                const RelevantBoards& boards, EvaluationStatistics& statistics)
        : root(root),
          stop(stop),
          options(options),
          boards(boards.data()),
          boardCount(boards.size()),
          statistics(statistics),
          players(checkedNumberOfPlayers(root)),
          plan(root),
          showdown(players, plan.groups()),
          accumulators(plan, showdown.slotsUsed()),
          checkInterval(static_cast<std::size_t>(std::max(1, options.checkInterval))) {
        hands.assign(static_cast<std::size_t>(players), 0);
        handIndex.assign(static_cast<std::size_t>(players), -1);
        endWeights.assign(plan.ends().size(), 0.0);
        groupSlots.assign(plan.groups().size(),
                          std::vector<double>(static_cast<std::size_t>(showdown.slotsUsed()), 0.0));
    }

    void run() {
        const auto ranges = backend::range::treeHelperFunctions::convertRangeNodesToWeightedRanges(
            root.GetBaseRangeNodes());
        lists = handListsOf(ranges, players);
        // The lists are indexed 0 to players - 1, and the recursion starts at the last one with no
        // cards used and the neutral weight 1.
        if (!stopRequested()) combine(players - 1, 0, 1.0);
        // Runs after a stop as well, so the tree then shows the figures of the part evaluated so
        // far.
        accumulators.handOverAndUpdate(root, options.keyFigureMutex);
        statistics.updated = true;
    }

private:
    // The checkpoint is called before the flag is read, so a stop set during the checkpoint takes
    // effect at once. Once stopped is set it stays set for the run.
    bool stopRequested() {
        if (options.checkpoint) options.checkpoint(statistics.evaluatedSamples);
        if (stop.load(std::memory_order_relaxed)) statistics.stopped = true;
        return statistics.stopped;
    }

    // One hand per player from the last player down, so that player 0's hand changes fastest.
    // Returns false once the run stops.
    bool combine(int p, CardMask used, double weight) {
        // All players have their hand. The stop is asked for here once per combination, which is
        // why the board loops skip the question at board 0.
        if (p < 0) {
            if (stopRequested()) return false;
            return evaluateCombination(used, weight);
        }
        const auto& list = lists[static_cast<std::size_t>(p)];
        // A player without hands gets mask 0 and index -1 and leaves the weight alone, so the
        // others are still combined.
        if (list.empty()) {
            hands[static_cast<std::size_t>(p)] = 0;
            handIndex[static_cast<std::size_t>(p)] = -1;
            return combine(p - 1, used, weight);
        }
        for (const HandEntry& entry : list) {
            // Skips hands that share a card with a player already dealt, and hands without weight.
            // The factors multiply on the way down: 0.5 for one player and 0.2 for the next give
            // the combination the weight 0.1.
            if ((entry.mask & used) != 0 || !(entry.factor > 0.0)) continue;
            hands[static_cast<std::size_t>(p)] = entry.mask;
            handIndex[static_cast<std::size_t>(p)] = entry.index;
            if (!combine(p - 1, used | entry.mask, weight * entry.factor)) return false;
        }
        return true;
    }

    // The plan decides for the whole tree: a single node that picks by board sends every
    // combination through the slower routing per board.
    bool evaluateCombination(CardMask used, double weight) {
        return plan.dependsOnBoard() ? evaluateRoutedPerBoard(used, weight)
                                     : evaluateWithFixedPaths(used, weight);
    }

    // No node picks by board: the paths, and so the weight at every end node, are the same for
    // every board and all twenty deal orders. The showdowns over the boards are gathered once and
    // handed to each end node reached, with twenty times the weight.
    bool evaluateWithFixedPaths(CardMask used, double weight) {
        reached.clear();
        auto sink = [this](int end, double w) { reached.emplace_back(end, w); };
        // Board 0 and deal order 0 are mere placeholders here, as no node's choice depends on
        // them. The factor 20 matches the other path, which routes each board twenty times with
        // the plain weight.
        plan.route(handIndex.data(), 0, 0, weight * 20.0, sink);
        // A combination that reaches no end node costs no showdown and is not counted in the
        // samples.
        if (reached.empty()) return true;

        // Several end nodes can share a group, so the finishing orders are gathered once per group
        // in use and not once per end node.
        std::vector<char> groupUsed(plan.groups().size(), 0);
        for (const auto& [end, w] : reached)
            groupUsed[static_cast<std::size_t>(plan.ends()[static_cast<std::size_t>(end)].group)] =
                1;
        // Holds only the equity; the slots are kept per group in groupSlots, which has to be
        // zeroed because it is reused from combination to combination.
        Accumulator histogram(0);
        for (auto& slots : groupSlots) std::fill(slots.begin(), slots.end(), 0.0);

        bool go = true;
        // With one of the two hands missing there is nothing to compare directly, so that case
        // takes the general showdown.
        if (players == 2 && hands[0] != 0 && hands[1] != 0) {
            go = countHeadsUp(used, histogram, groupUsed);
        } else {
            for (std::size_t b = 0; b < boardCount; ++b) {
                if (b != 0 && b % checkInterval == 0 && stopRequested()) {
                    go = false;
                    break;
                }
                const CardMask board = boards[b];
                // A board that contains a card of one of the hands cannot be dealt with them.
                if ((board & used) != 0) continue;
                showdown.evaluate(hands, board);
                histogram.add(showdown, {}, 1.0);
                for (std::size_t g = 0; g < groupUsed.size(); ++g) {
                    if (!groupUsed[g]) continue;
                    for (const auto& entry : showdown.slots(static_cast<int>(g)))
                        groupSlots[g][static_cast<std::size_t>(entry.slot)] += entry.share;
                }
                ++statistics.evaluatedSamples;
            }
        }
        // Also done when the loop was stopped, so the boards already counted for this combination
        // are not lost. An end node reached more than once gets the sum of its weights, since each
        // entry adds its own share.
        for (const auto& [end, w] : reached) {
            const int group = plan.ends()[static_cast<std::size_t>(end)].group;
            accumulators[end].addScaled(histogram.equity,
                                        groupSlots[static_cast<std::size_t>(group)], w);
        }
        return go;
    }

    // Two players with hands: wins and ties counted over the boards, then turned into the same
    // equity and finishing-order weights the general showdown gives.
    bool countHeadsUp(CardMask used, Accumulator& histogram, const std::vector<char>& groupUsed) {
        const CardMask first = hands[0];
        const CardMask second = hands[1];
        double firstWins = 0.0, secondWins = 0.0, ties = 0.0;
        bool go = true;
        for (std::size_t b = 0; b < boardCount; ++b) {
            if (b != 0 && b % checkInterval == 0 && stopRequested()) {
                go = false;
                break;
            }
            const CardMask board = boards[b];
            if ((board & used) != 0) continue;
            // A higher value is the better hand and equal values split the pot. Each call gets
            // seven cards, two of the player and five of the board.
            const auto a = ic::evaluateBoard(first | board, 7);
            const auto c = ic::evaluateBoard(second | board, 7);
            firstWins += a > c;
            secondWins += c > a;
            ties += a == c;
            ++statistics.evaluatedSamples;
        }
        // A tie counts half for each player, so the shares add up to the total. With 3 wins, 1
        // loss and 2 ties the total is 6, the wins are 3 and 1, and each player has 1 from ties.
        histogram.equity.total += firstWins + secondWins + ties;
        histogram.equity.wins[0] += firstWins;
        histogram.equity.wins[1] += secondWins;
        histogram.equity.ties[0] += 0.5 * ties;
        histogram.equity.ties[1] += 0.5 * ties;
        for (std::size_t g = 0; g < groupUsed.size(); ++g) {
            if (!groupUsed[g]) continue;
            // Slot 1: the hand at position 1 is best; slot 0: the one at position 0.
            const bool firstAtZero = plan.groups()[g][0] == 0;
            // With the same counts and player 0 at position 0, slot 0 gets 3 + 1 = 4 and slot 1
            // gets 1 + 1 = 2. If player 1 is at position 0 the two change places.
            groupSlots[g][0] += (firstAtZero ? firstWins : secondWins) + 0.5 * ties;
            groupSlots[g][1] += (firstAtZero ? secondWins : firstWins) + 0.5 * ties;
        }
        return go;
    }

    // Some node picks by board: every board goes down once per deal order; the showdown is
    // evaluated once per board.
    bool evaluateRoutedPerBoard(CardMask used, double weight) {
        // Sums the weights of the twenty deal orders per end node. A weight of 0 means that the
        // end was not yet reached on this board, so it is noted in touched on its first arrival.
        auto sink = [this](int end, double w) {
            if (endWeights[static_cast<std::size_t>(end)] == 0.0) touched.push_back(end);
            endWeights[static_cast<std::size_t>(end)] += w;
        };
        for (std::size_t b = 0; b < boardCount; ++b) {
            if (b != 0 && b % checkInterval == 0 && stopRequested()) return false;
            const CardMask board = boards[b];
            if ((board & used) != 0) continue;
            touched.clear();
            for (int dealOrder = 0; dealOrder < 20; ++dealOrder)
                plan.route(handIndex.data(), board, dealOrder, weight, sink);
            ++statistics.evaluatedSamples;
            // The board still counts as a sample, but without an end node reached the costly
            // showdown is left out.
            if (touched.empty()) continue;
            showdown.evaluate(hands, board);
            for (const int end : touched) {
                const int group = plan.ends()[static_cast<std::size_t>(end)].group;
                accumulators[end].add(showdown, showdown.slots(group),
                                      endWeights[static_cast<std::size_t>(end)]);
                // Must be back at 0 before the next board: the sink takes 0 as the sign of a first
                // arrival, and a leftover weight would be counted again.
                endWeights[static_cast<std::size_t>(end)] = 0.0;
            }
        }
        return true;
    }

    RootNode& root;
    const std::atomic<bool>& stop;
    const EvaluationOptions& options;
    const CardMask* boards;
    std::size_t boardCount;
    EvaluationStatistics& statistics;
    // Members are initialised in the order of declaration, and the next three build on each other:
    // the showdown needs players and the plan's groups, the accumulators need the plan and the
    // showdown's slot count. Keep this order.
    int players;
    EvaluationPlan plan;
    Showdown showdown;
    EndAccumulators accumulators;
    std::size_t checkInterval;
    std::vector<std::vector<HandEntry>> lists;
    std::vector<CardMask> hands;
    std::vector<int> handIndex;
    std::vector<std::pair<int, double>> reached;
    // All 0 between two boards.
    std::vector<double> endWeights;
    std::vector<int> touched;
    std::vector<std::vector<double>> groupSlots;
};

// Every call opens the device anew and takes one value; std::random_device throws when it cannot
// be opened.
std::uint32_t seedFromDevice() {
    std::random_device device("/dev/urandom");
    return device();
}

}  // namespace

// ----- Relevant boards -----

std::vector<unsigned long long> getBoardsRelevantForEvaluation(const TreeNode& node) {
    RelevantBoards boards = detail::relevantBoardsOf(node);
    // The case of all boards is only flagged, so the full list has to be produced here.
    if (boards.all) return detail::allBoardsAscending();
    return std::vector<unsigned long long>(boards.list.begin(), boards.list.end());
}

std::size_t getNumberOfBoardsRelevantForEvaluation(const TreeNode& node) {
    return detail::relevantBoardsOf(node).size();
}

// Returns -1 where there is no range to ask: for a null node, a node of another type, or a
// reference that leads to no range node. This keeps it apart from weight 0, a hand that is merely
// not played.
int getWeightOfHandInRangeNode(const backend::range::TreeNode* node, unsigned long long hand) {
    if (node == nullptr) return -1;
    const auto type = node->GetNodeType();
    if (type != backend::range::TreeNodeType::Range &&
        type != backend::range::TreeNodeType::InternalReference)
        return -1;
    const auto range =
        backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*node);
    if (!range) return -1;
    return range->get().GetRange().GetWeightOfHand(hand);
}

// ----- Enumeration -----

void evaluateTreeWithEnumerateAll(RootNode& root, const std::atomic<bool>& stop,
                                  std::mutex* keyFigureMutex) {
    EvaluationOptions options;
    options.keyFigureMutex = keyFigureMutex;
    evaluateTreeWithEnumerateAll(root, stop, options);
}

EvaluationStatistics evaluateTreeWithEnumerateAll(RootNode& root, const std::atomic<bool>& stop,
                                                  const EvaluationOptions& options) {
    EvaluationStatistics statistics;
    {
        KeyFigureLock lock(options.keyFigureMutex);
        // Done before the boards are looked at, so even a run that ends for lack of boards leaves
        // the tree initialised.
        root.InitializeEvaluation();
    }
    const RelevantBoards boards = detail::relevantBoardsOf(root);
    // Without boards nothing is handed over, and updated keeps its initial value.
    if (boards.empty()) return statistics;
    Enumeration(root, stop, options, boards, statistics).run();
    return statistics;
}

// ----- Monte Carlo -----

void evaluateTreeWithMonteCarlo(RootNode& root, std::function<void(void*)> progress,
                                const std::atomic<bool>& stop, std::mutex* keyFigureMutex) {
    EvaluationOptions options;
    options.keyFigureMutex = keyFigureMutex;
    evaluateTreeWithMonteCarlo(root, std::move(progress), stop, options);
}

// Samples until a stop or a budget ends the loop; with neither it runs on. The progress function
// is called without a test, so it must hold a callable whenever a report can fall due.
EvaluationStatistics evaluateTreeWithMonteCarlo(RootNode& root, std::function<void(void*)> progress,
                                                const std::atomic<bool>& stop,
                                                const EvaluationOptions& options) {
    EvaluationStatistics statistics;
    {
        KeyFigureLock lock(options.keyFigureMutex);
        root.InitializeEvaluation();
    }
    // Engine A draws the deal orders, engine B the boards, the players to redraw and the hands.
    std::mt19937 engineA(options.seed ? *options.seed : seedFromDevice());
    std::uniform_int_distribution<int> dealOrders(0, 19);

    const RelevantBoards relevant = detail::relevantBoardsOf(root);
    // Leaving here also protects the board distribution below, whose upper bound is size() - 1.
    if (relevant.empty()) return statistics;
    const CardMask* boards = relevant.data();
    const int players = checkedNumberOfPlayers(root);

    const auto ranges = backend::range::treeHelperFunctions::convertRangeNodesToWeightedRanges(
        root.GetBaseRangeNodes());
    const std::vector<bool> empty = ic::getEmptyRanges(ranges);
    // Only seats with a range entry take part in the draws; players beyond them keep mask 0 and
    // index -1.
    const auto seats =
        static_cast<int>(std::min<std::size_t>(ranges.size(), static_cast<std::size_t>(players)));
    // At least one player with hands is needed, or the search for a player to redraw at the end of
    // the loop would never finish.
    bool anyone = false;
    for (int p = 0; p < seats; ++p) anyone |= !empty[static_cast<std::size_t>(p)];

    EvaluationPlan plan(root);
    Showdown showdown(players, plan.groups());
    EndAccumulators accumulators(plan, showdown.slotsUsed());

    std::vector<std::vector<int>> groupWeights;
    std::vector<std::vector<std::vector<CardMask>>> groupHands;
    std::vector<std::vector<std::uint64_t>> cumulative;
    ic::monteCarloHelper::details::createMonteCarloStructures(
        groupWeights, groupHands, cumulative, ranges, static_cast<unsigned long>(seats));
    // A player with hands but no sampling weight (every group at weight 0) can be dealt nothing:
    // no sample is evaluated.
    bool drawable = anyone;
    std::vector<std::uniform_int_distribution<std::uint64_t>> handDraws(
        static_cast<std::size_t>(seats));
    for (int p = 0; p < seats; ++p) {
        if (empty[static_cast<std::size_t>(p)]) continue;
        const std::uint64_t total = cumulative[static_cast<std::size_t>(p)].back();
        if (total == 0) {
            drawable = false;
            continue;
        }
        // Both bounds are inclusive: a total of 5 draws 0 to 4. A total of 0 was sorted out above
        // because total - 1 would wrap around.
        handDraws[static_cast<std::size_t>(p)] =
            std::uniform_int_distribution<std::uint64_t>(0, total - 1);
    }

    if (drawable) {
        // The offset keeps the two engines from producing the same sequence when a seed is given.
        std::mt19937 engineB(options.seed ? *options.seed + 0x9E3779B9u : seedFromDevice());
        std::uniform_int_distribution<std::size_t> boardDraws(0, relevant.size() - 1);
        std::uniform_int_distribution<int> playerDraws(0, seats - 1);
        std::vector<CardMask> hands(static_cast<std::size_t>(players), 0);
        std::vector<int> handIndex(static_cast<std::size_t>(players), -1);
        unsigned long group = 0;
        const auto drawHand = [&](int p) {
            const auto i = static_cast<std::size_t>(p);
            hands[i] = ic::monteCarloHelper::details::getRandomHand(cumulative[i], groupHands[i],
                                                                    engineB, handDraws[i], group);
            handIndex[i] = ic::convertBoardTypeToBinaryHand(hands[i]);
        };

        // The first deal draws board and hands independently, so they may share cards; the loop
        // checks this before it evaluates.
        CardMask board = boards[boardDraws(engineB)];
        for (int p = 0; p < seats; ++p)
            if (!empty[static_cast<std::size_t>(p)]) drawHand(p);
        const auto now = [&options]() {
            return options.clock ? options.clock() : std::chrono::steady_clock::now();
        };
        auto reportClock = now();
        const auto interval = static_cast<std::uint64_t>(std::max(1, options.checkInterval));
        std::vector<std::pair<int, double>> reached;
        auto sink = [&reached](int end, double w) { reached.emplace_back(end, w); };

        for (;;) {
            // Iterations are counted here and not samples, so checkpoints and reports also come
            // when many deals collide.
            if (statistics.iterations % interval == 0) {
                if (options.checkpoint) options.checkpoint(statistics.evaluatedSamples);
                const auto time = now();
                if (time - reportClock >= options.reportInterval) {
                    reportClock = time;
                    accumulators.handOverAndUpdate(root, options.keyFigureMutex);
                    ++statistics.reports;
                    progress(nullptr);
                }
            }
            if (stop.load(std::memory_order_relaxed)) {
                statistics.stopped = true;
                break;
            }
            if (options.sampleBudget && statistics.evaluatedSamples >= *options.sampleBudget) break;
            // Colliding deals count as iterations but not as samples. If two players can only hold
            // the same hand, no sample ever arises and the sample budget is never used up; this
            // limit still ends the run.
            if (options.iterationBudget && statistics.iterations >= *options.iterationBudget) break;

            CardMask used = 0;
            bool collision = false;
            for (int p = 0; p < seats; ++p) {
                // Collects the cards of all hands. Two players with the same ace make the second
                // test non-zero, and the whole deal is passed over.
                const CardMask hand = hands[static_cast<std::size_t>(p)];
                collision |= (used & hand) != 0;
                used |= hand;
            }
            if (!collision && (used & board) == 0) {
                const int dealOrder = dealOrders(engineA);
                reached.clear();
                // The weight is 1 because the ranges' weights already act through the draw: a
                // heavier hand simply comes up more often.
                plan.route(handIndex.data(), board, dealOrder, 1.0, sink);
                if (!reached.empty()) {
                    showdown.evaluate(hands, board);
                    for (const auto& [end, w] : reached)
                        accumulators[end].add(
                            showdown,
                            showdown.slots(plan.ends()[static_cast<std::size_t>(end)].group), w);
                }
                // Counted even if no end node was reached, as in the enumeration with routing per
                // board.
                ++statistics.evaluatedSamples;
            }
            // Every iteration draws a new board and a new hand for one player, whether or not the
            // last deal was valid, so a collision cannot hold the loop in place.
            board = boards[boardDraws(engineB)];
            int p = 0;
            do {
                p = playerDraws(engineB);
            } while (empty[static_cast<std::size_t>(p)]);
            drawHand(p);
            ++statistics.iterations;
        }
    }
    // Hands over what came in since the last report. It also runs when nothing could be drawn, so
    // the key figures are updated in that case too.
    accumulators.handOverAndUpdate(root, options.keyFigureMutex);
    statistics.updated = true;
    return statistics;
}

}  // namespace backend::evFe::treeEvaluationFunctions
