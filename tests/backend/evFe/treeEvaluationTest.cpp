/*
 * Checks the evaluation of poker range trees, from splitting side pots by hand strength, through
 * single samples pushed into hand-built nodes, to full board enumeration, Monte Carlo runs and the
 * list of relevant boards. Expected values come from a second source: worked cases, brute force,
 * direct counts, pot layers or the other evaluator. A tree test builds the tree, runs an evaluator
 * on its RootNode and then reads the figures from the same nodes. Each run overwrites those
 * figures, so results to be compared are first copied with figuresOf. Seeds, clock and checkpoints
 * go in through EvaluationOptions, which makes the runs repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "backend/evFe/fineRankEvaluationFunctions.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/range/tree/tree.h"
#include "treeEvaluationTestSupport.h"

namespace {

using namespace evalTest;
using backend::evFe::fineRankEvaluationFunctions::getExpectedValuesFromFineRanks;
using ic::FinePlayerRanks;
namespace tef = backend::evFe::treeEvaluationFunctions;

// ----- Side pots -----

// Pot by layers for one strict finishing order (positions, best first): each player takes what
// he is eligible for beyond what was already handed out.
std::vector<double> payLayers(const std::vector<int>& order, const std::vector<double>& eligible) {
    std::vector<double> won(eligible.size(), 0.0);
    double handedOut = 0.0;
    // Traced for eligible {100, 75, 50} and order 2, 1, 0: position 2 takes 50, position 1 takes
    // 75 - 50 = 25, position 0 takes 100 - 75 = 25. The sum handed out is the largest eligible
    // amount reached so far.
    for (const int position : order) {
        // The clamp at 0 matters when a better hand had more money: a shorter stack behind it
        // finds its whole share already gone and must not take a negative amount.
        const double take = std::max(0.0, eligible[static_cast<std::size_t>(position)] - handedOut);
        won[static_cast<std::size_t>(position)] += take;
        handedOut += take;
    }
    return won;
}

// Every strict order that breaks the ties of the strengths (by position), equally likely.
std::vector<double> bruteForceShares(const std::vector<std::uint64_t>& strengths,
                                     const std::vector<double>& eligible) {
    std::vector<int> order(strengths.size());
    // next_permutation visits all orders only when it starts from the ascending one, so the
    // positions have to be filled in sorted.
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> sum(strengths.size(), 0.0);
    int orders = 0;
    do {
        bool consistent = true;
        for (std::size_t i = 1; i < order.size(); ++i)
            consistent &= strengths[static_cast<std::size_t>(order[i - 1])] >=
                          strengths[static_cast<std::size_t>(order[i])];
        // In a do-while loop, continue jumps to the condition, so a rejected order still advances
        // to the next permutation.
        if (!consistent) continue;
        ++orders;
        const auto won = payLayers(order, eligible);
        for (std::size_t p = 0; p < sum.size(); ++p) sum[p] += won[p];
    } while (std::next_permutation(order.begin(), order.end()));
    // The divisor cannot be 0: sorting the positions by falling strength is itself a permutation
    // and passes the check. For eligible {100, 75, 50} and strengths {1, 3, 3} two orders count,
    // giving position 1 first 75 and then 25, so 50 on average, and position 2 first 0 and then
    // 50, so 25.
    for (double& value : sum) value /= orders;
    return sum;
}

// Each case feeds one sample of weight 1, so the expected values are the plain split of that
// single showdown. Eligible money falls or stays equal with the position, and a folded player has
// 0, which keeps even the strongest hand from winning anything.
TEST(SidePotSplit, WorkedCases) {
    struct Case {
        const char* what;
        std::vector<double> eligible;          // by position
        std::vector<std::uint64_t> strengths;  // by position
        std::vector<double> shares;            // by position
    };
    const std::vector<Case> cases = {
        // Eligible money 50, 100, 75 of players 0, 1, 2: positions are players 1, 2, 0.
        {"player 0 best, player 2 second", {100, 75, 50}, {1, 2, 3}, {25, 25, 50}},
        {"player 0 best, player 1 second", {100, 75, 50}, {2, 1, 3}, {50, 0, 50}},
        {"player 2 best", {100, 75, 50}, {1, 3, 2}, {25, 75, 0}},
        {"player 1 best", {100, 75, 50}, {3, 2, 1}, {100, 0, 0}},
        {"equal money, tie", {10, 10}, {5, 5}, {5, 5}},
        {"short stack ties the best", {100, 75, 50}, {1, 3, 3}, {25, 50, 25}},
        {"folded player holds the best hand", {30, 30, 0}, {1, 2, 9}, {0, 30, 0}},
        {"folded player best, the others tie", {30, 30, 0}, {2, 2, 9}, {15, 15, 0}},
        {"alone with money", {12, 0, 0}, {1, 7, 9}, {12, 0, 0}},
    };
    for (const Case& c : cases) {
        FinePlayerRanks ranks;
        ranks.AddRanks(c.strengths, 1.0);
        const auto shares = getExpectedValuesFromFineRanks(ranks, c.eligible);
        // The result has ten entries whatever the number of players; the entries past the last
        // position must be exactly 0, not just close to it.
        ASSERT_EQ(shares.size(), 10u);
        for (std::size_t k = 0; k < c.shares.size(); ++k)
            EXPECT_NEAR(shares[k], c.shares[k], 1e-9) << c.what << " position " << k;
        for (std::size_t k = c.shares.size(); k < 10; ++k) EXPECT_EQ(shares[k], 0.0) << c.what;
    }
}

// Compares the split with an average over all tie-breaking orders, on random input. Four samples
// with different weights go into one FinePlayerRanks, so the test also covers how samples
// accumulate, not only how one of them is split.
TEST(SidePotSplit, MatchesBruteForceOverAllOrdersWithTies) {
    std::mt19937 random(12345);
    for (int trial = 0; trial < 300; ++trial) {
        // Two to six players. The brute force walks n! orders per sample, at most 720 here, so
        // raising this range makes the test slow quickly.
        const int n = 2 + static_cast<int>(random() % 5);
        // Eligible money not growing with the position, with repeats and zeros (folded).
        std::vector<double> eligible(static_cast<std::size_t>(n));
        for (double& e : eligible) e = static_cast<double>(random() % 4) * 12.5;
        std::sort(eligible.begin(), eligible.end(), std::greater<double>());
        // After the descending sort a first entry of 0 means that everybody has 0, and then there
        // would be no money to split. Setting only the first position keeps the order descending.
        if (eligible[0] == 0.0) eligible[0] = 40.0;

        FinePlayerRanks ranks;
        std::vector<double> expected(static_cast<std::size_t>(n), 0.0);
        double weights = 0.0;
        for (int sample = 0; sample < 4; ++sample) {
            std::vector<std::uint64_t> strengths(static_cast<std::size_t>(n));
            for (auto& s : strengths) s = random() % 3;  // many ties
            // Weights run from 0.25 to 3.25 and are never 0, so the division by their sum further
            // down is defined.
            const double weight = 0.25 + static_cast<double>(random() % 4);
            ranks.AddRanks(strengths, weight);
            const auto brute = bruteForceShares(strengths, eligible);
            for (int p = 0; p < n; ++p)
                expected[static_cast<std::size_t>(p)] +=
                    weight * brute[static_cast<std::size_t>(p)];
            weights += weight;
        }
        // The function returns a weighted mean and not a sum, which is why the brute-force total
        // is divided by the summed weights before the comparison.
        const auto shares = getExpectedValuesFromFineRanks(ranks, eligible);
        for (int p = 0; p < n; ++p)
            EXPECT_NEAR(shares[static_cast<std::size_t>(p)],
                        expected[static_cast<std::size_t>(p)] / weights, 1e-9)
                << "trial " << trial << " position " << p;
    }
}

// Without any AddRanks call the summed weight is 0, and a plain weighted mean would be 0 / 0.
TEST(SidePotSplit, NoWeightGivesZerosNotNaN) {
    const auto shares = getExpectedValuesFromFineRanks(FinePlayerRanks(), {10, 10});
    for (const double share : shares) EXPECT_EQ(share, 0.0);
}

// ----- Single samples through the nodes -----

// A hand-built tree: root, player 0's decision between two actions with ranges of our choice
// (plain range nodes below his base range, not exclusive), an end node under each action.
struct DecisionFixture {
    // Members are destroyed in reverse order, so root goes before the range trees and the table
    // whose addresses its nodes were given. Keep table and rangeTrees declared ahead of it.
    TableProperties table{0.5, 1.0, 2, "$"};
    // Sized once, before any node pointer is taken from the trees. Growing the vector later could
    // move the trees away from under the pointers held in base.
    std::vector<backend::range::Tree> rangeTrees = std::vector<backend::range::Tree>(2);
    std::vector<backend::range::TreeRangeNode*> base;
    std::unique_ptr<RootNode> root;
    std::vector<TreeNode*> actions;
    std::vector<TreeNode*> ends;

    backend::range::TreeRangeNode* rangeNode(backend::range::TreeNode& parent,
                                             const std::string& text) {
        auto* node = parent.AddChild<backend::range::TreeRangeNode>(
            "r", false, backend::range::TreeRangeNode::StandardColor);
        backend::range::HandRangeStringManipulator(node->GetRange()).SetRangeByUserString(text);
        return node;
    }

    // Builds the tree from the top down. actions[i] and ends[i] both belong to actionRanges[i], so
    // the tests can look up a branch by the index of its range text.
    DecisionFixture(const std::string& baseRange, const std::vector<const char*>& actionRanges) {
        base.push_back(rangeNode(rangeTrees[0].GetRoot(), baseRange));
        base.push_back(rangeNode(rangeTrees[1].GetRoot(), "random"));
        root = std::make_unique<RootNode>(&table, base, std::vector<double>{100, 100}, 10.0);
        TreeNode* player = root->AppendChild(std::make_unique<PlayerNode>(0, &table));
        for (const char* text : actionRanges) {
            // A null text gives the action no range node for player 0. Player 1 does not act here,
            // so every action simply carries his base node on.
            backend::range::TreeNode* own = text ? rangeNode(*base[0], text) : nullptr;
            TreeNode* action = player->AppendChild(std::make_unique<CheckNode>(
                0, std::vector<backend::range::TreeNode*>{own, base[1]}, &table));
            actions.push_back(action);
            ends.push_back(action->AppendChild(std::make_unique<EquityEvaluationNode>(&table)));
        }
    }
};

// Covers how a sample's weight is divided among the actions of one decision. The share of an
// action is its range weight for the hand relative to the base range's weight: base 0.5 and action
// 0.25 give 0.5, so a sample of weight 0.8 leaves 0.4 at that end node. Once the first action has
// used up the full weight, later actions holding the same hand get nothing.
TEST(TreeEvaluationSamples, ActionSharesOfAPlayerAddUpToOne) {
    struct Case {
        const char* what;
        const char* base;
        const char* first;
        const char* second;
        double toFirst, toSecond;
    };
    const std::vector<Case> cases = {
        {"full weight goes to the first action only", "AA", "AA", "AA", 1.0, 0.0},
        {"500 and 500 of a full hand", "AA", "[50]AA[/50]", "[50]AA[/50]", 0.5, 0.5},
        {"a half hand split in two", "[50]AA[/50]", "[25]AA[/25]", "[25]AA[/25]", 0.5, 0.5},
        {"a half hand that always takes one action", "[50]AA[/50]", "[50]AA[/50]", "KK", 1.0, 0.0},
        {"only the second action holds it", "AA", "KK", "AA", 0.0, 1.0},
        {"first action without a usable range node", "AA", nullptr, "AA", 0.0, 0.0},
    };
    const unsigned long long aces = ic::getBoardFromNonSeperatedString("AdAh");
    const unsigned long long kings = ic::getBoardFromNonSeperatedString("KsKc");
    const unsigned long long board = ic::getBoardFromNonSeperatedString("2c3c4d8s9h");
    for (const Case& c : cases) {
        DecisionFixture tree(c.base, {c.first, c.second});
        // Nodes driven by hand need this order: initialize, then evaluate the samples, then update
        // the key figures, and only then read them. The evaluateTree functions used further down
        // are called without these steps around them.
        tree.root->InitializeEvaluation();
        tree.root->EvaluateSample({aces, kings}, board, 0, 0.8, 0);
        tree.root->UpdateKeyFigures();
        EXPECT_DOUBLE_EQ(total(*tree.ends[0]), 0.8 * c.toFirst) << c.what;
        EXPECT_DOUBLE_EQ(total(*tree.ends[1]), 0.8 * c.toSecond) << c.what;
        // The aces win the whole pot of 10 wherever they go.
        if (c.toFirst > 0) {
            EXPECT_DOUBLE_EQ(ev(*tree.actions[0], 0), 10.0) << c.what;
        }
        // Finiteness is checked on every node, including those without a sample, because an
        // average over zero weight would show up here as NaN.
        for (const TreeNode* node :
             std::vector<const TreeNode*>{tree.root.get(), tree.actions[0], tree.actions[1]})
            for (int p = 0; p < 2; ++p) EXPECT_TRUE(std::isfinite(ev(*node, p))) << c.what;
        if (c.toSecond == 0.0) {
            EXPECT_EQ(ev(*tree.actions[1], 0), 0.0)
                << c.what << ": a node no sample reached keeps 0";
            EXPECT_EQ(ev(*tree.actions[1], 1), 0.0) << c.what;
        }
    }
}

// Both players hold ace-king, and on this board each plays A K Q J 9, so the pot of 12 splits into
// 6 and 6. A tie is credited by halves, hence 0.5 in ties[0] for a single sample of weight 1.
TEST(TreeEvaluationSamples, EqualTieSplitsThePot) {
    auto table = makeTable({"AdKh", "AcKs"}, {50, 50}, 12.0);
    OrchestratorNode end = addEnd(table->GetRootNode());
    RootNode& root = *table->tree.GetRoot();
    root.InitializeEvaluation();
    const auto hands = std::vector<unsigned long long>{ic::getBoardFromNonSeperatedString("AdKh"),
                                                       ic::getBoardFromNonSeperatedString("AcKs")};
    root.EvaluateSample(hands, ic::getBoardFromNonSeperatedString("2c7d9hJsQc"), 0, 1.0, 7);
    root.UpdateKeyFigures();
    EXPECT_DOUBLE_EQ(ev(root, 0), 6.0);
    EXPECT_DOUBLE_EQ(ev(root, 1), 6.0);
    EXPECT_DOUBLE_EQ(root.GetEquityEvaluations()->get().ties[0], 0.5);
    EXPECT_DOUBLE_EQ(total(*end.node), 1.0);
}

// ----- Enumeration -----

TEST(TreeEvaluationEnumeration, TwoSingleHandsAreEvaluatedTwentyTimesPerBoard) {
    auto table = makeTable({"AdAh", "KsKc"}, {50, 50}, 10.0);
    addEnd(table->GetRootNode());
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    const auto statistics = tef::evaluateTreeWithEnumerateAll(root, stop, tef::EvaluationOptions{});
    // Every board of five of the 48 cards left, counted directly.
    const ic::CardMask aces = ic::getBoardFromNonSeperatedString("AdAh");
    const ic::CardMask kings = ic::getBoardFromNonSeperatedString("KsKc");
    double boards = 0.0, wins = 0.0, ties = 0.0;
    for (const ic::CardMask board : ic::getAllPossibleBoards()) {
        // A board sharing a card with either hand cannot be dealt. From the remaining 48 cards
        // there are 48 * 47 * 46 * 45 * 44 / 120 = 1712304 boards.
        if (board & (aces | kings)) continue;
        ++boards;
        const auto a = ic::evaluateBoard(aces | board, 7), k = ic::evaluateBoard(kings | board, 7);
        // The comparison adds 1 or 0, so wins and ties are counts of boards for the aces.
        wins += a > k;
        ties += a == k;
    }
    EXPECT_EQ(boards, 1712304.0);
    EXPECT_EQ(statistics.evaluatedSamples, 1712304u);
    const auto& equity = root.GetEquityEvaluations()->get();
    EXPECT_DOUBLE_EQ(equity.total, 20.0 * boards);
    EXPECT_DOUBLE_EQ(equity.wins[0], 20.0 * wins);
    // Divided by 2 because each of the two tied players gets half of the board's weight.
    EXPECT_DOUBLE_EQ(equity.ties[0], 20.0 * ties / 2);
    EXPECT_NEAR(ev(root, 0), 10.0 * (wins + ties / 2) / boards, 1e-9);
    EXPECT_NEAR(ev(root, 0) + ev(root, 1), 10.0, 1e-9);
}

// A heads-up line below a fixed turn with branches and split weights; with twoTurns, an action
// leads to two turn cards (the board decides the branch, by deal order).
std::unique_ptr<Orchestrator> turnTree(bool twoTurns) {
    // The half-weight hands QQ and JJ make shares other than 0 and 1 appear below: JJ has 0.5 here
    // and 0.25 under each of player 1's first two actions, so half of its weight goes each way.
    auto table = makeTable({"AA,KK,[50]QQ[/50],AQs", "AKo,[50]JJ[/50],T9s,22"}, {97, 97}, 6.0);
    OrchestratorNode flop =
        OrchestratorNode(table->GetRootNode()).AddBoardCardNode("Ah7c2d", "", 3);
    // street is the node under which the shared betting is attached. It stays the flop without
    // twoTurns and becomes the first turn card otherwise.
    OrchestratorNode street = flop;
    if (twoTurns) {
        OrchestratorNode first = nextPlayer(flop);
        // Both checks keep the full range, so they do not split any hand and the samples are told
        // apart only by the turn card that follows.
        OrchestratorNode check = addAction(first, ActionType::Check, "random");
        OrchestratorNode second = nextPlayer(check);
        street = addAction(second, ActionType::Check, "random");
        OrchestratorNode turnA = OrchestratorNode(street).AddBoardCardNode("Ah7c2d5s", "", 4);
        OrchestratorNode turnB = OrchestratorNode(street).AddBoardCardNode("Ah7c2d9h", "", 4);
        EXPECT_NE(turnA.node, nullptr);
        EXPECT_NE(turnB.node, nullptr);
        // The second turn ends at once, while the first one carries the whole betting. The
        // branches therefore have different values, and a sample sent down the wrong one changes
        // the figures.
        addEnd(OrchestratorNode(turnB));
        street = turnA;
    }
    OrchestratorNode p1 = nextPlayer(street);
    // The ranges of sibling actions together cover what the player still holds: AKo, 22 and half
    // of JJ check, T9s and the other half of JJ bet. The later decisions follow the same rule, so
    // JJ reappears with weight 25 in the fold after the check.
    OrchestratorNode check = addAction(p1, ActionType::Check, "AKo,[25]JJ[/25],22");
    OrchestratorNode bet = addAction(p1, ActionType::Raise, "T9s,[25]JJ[/25]", 4.0);
    OrchestratorNode p0 = nextPlayer(check);
    addEnd(addAction(p0, ActionType::Check, "KK,QQ,AQs"));
    OrchestratorNode lead = addAction(p0, ActionType::Raise, "AA", 6.0);
    OrchestratorNode p1b = nextPlayer(lead);
    addEnd(addAction(p1b, ActionType::Call, "AKo,22"));
    addEnd(addAction(p1b, ActionType::Fold, "[25]JJ[/25]"));
    OrchestratorNode p0b = nextPlayer(bet);
    addEnd(addAction(p0b, ActionType::Call, "AA,KK"));
    addEnd(addAction(p0b, ActionType::Fold, "[50]QQ[/50],AQs"));
    return table;
}

// Runs the plain reference enumeration from the test support and the real one on the same tree and
// demands equal figures at every node, with and without a choice between turn cards.
TEST(TreeEvaluationEnumeration, EqualsTheSampleBySampleEnumerationOfTheNodes) {
    for (const bool twoTurns : {false, true}) {
        auto table = turnTree(twoTurns);
        RootNode& root = *table->tree.GetRoot();
        referenceEnumeration(root);
        // This copy has to be taken before the next evaluation, which writes its results into the
        // same nodes.
        const Figures expected = figuresOf(root, 2);
        std::atomic<bool> stop{false};
        tef::evaluateTreeWithEnumerateAll(root, stop);
        expectSameFigures(figuresOf(root, 2), expected, 1e-9);
        EXPECT_GT(total(root), 0.0);
    }
}

// A stop flag that is already set still resets the tree. The complete run first fills the nodes
// with non-zero figures; without it, the zeros expected at the end would prove nothing.
TEST(TreeEvaluationEnumeration, StopBeforeStartStillUpdatesTheKeyFigures) {
    for (const bool monteCarlo : {false, true}) {
        auto table = turnTree(false);
        RootNode& root = *table->tree.GetRoot();
        std::atomic<bool> stop{false};
        tef::evaluateTreeWithEnumerateAll(root, stop);
        ASSERT_GT(total(root), 0.0);
        stop = true;
        tef::EvaluationOptions options;
        options.seed = 3;
        const auto statistics = monteCarlo ? tef::evaluateTreeWithMonteCarlo(
                                                 root, [](void*) {}, stop, options)
                                           : tef::evaluateTreeWithEnumerateAll(root, stop, options);
        EXPECT_EQ(statistics.evaluatedSamples, 0u);
        EXPECT_TRUE(statistics.stopped);
        // updated is true although no sample was evaluated, because the figures were rewritten.
        // Compare the tree without relevant boards, where the same field is false.
        EXPECT_TRUE(statistics.updated);
        forEachNode(root, [](const TreeNode& node) {
            EXPECT_EQ(total(node), 0.0);
            for (int p = 0; p < 2; ++p) EXPECT_EQ(ev(node, p), 0.0);
        });
    }
}

// The checkpoint raises the flag from inside the run, and the count it saw must equal the final
// count. That holds only if the flag is read after the checkpoint and before the next sample.
TEST(TreeEvaluationEnumeration, StopsAtTheNextCheckAfterTheFlag) {
    auto table = turnTree(false);
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::EvaluationOptions options;
    options.checkInterval = 16;
    std::uint64_t flaggedAt = 0;
    options.checkpoint = [&](std::uint64_t samples) {
        // Testing the flag as well keeps flaggedAt at the first count of 100 or more. Otherwise a
        // late extra check would overwrite it and hide samples evaluated after the flag.
        if (samples >= 100 && !stop) {
            flaggedAt = samples;
            stop = true;
        }
    };
    const auto statistics = tef::evaluateTreeWithEnumerateAll(root, stop, options);
    EXPECT_TRUE(statistics.stopped);
    EXPECT_GE(flaggedAt, 100u);
    EXPECT_EQ(statistics.evaluatedSamples, flaggedAt);  // nothing after the check that saw it
    EXPECT_GT(total(root), 0.0);                        // what was gathered is shown
}

// With no end node there is nothing to evaluate, so both evaluators return without touching the
// figures and report this through updated.
TEST(TreeEvaluationEnumeration, NoRelevantBoardLeavesTheKeyFiguresAlone) {
    auto table = makeTable({"AA", "KK"}, {10, 10}, 1.0);
    RootNode& root = *table->tree.GetRoot();  // no end node
    std::atomic<bool> stop{false};
    EXPECT_FALSE(tef::evaluateTreeWithEnumerateAll(root, stop, tef::EvaluationOptions{}).updated);
    EXPECT_FALSE(tef::evaluateTreeWithMonteCarlo(
                     root, [](void*) {}, stop, tef::EvaluationOptions{})
                     .updated);
}

// ----- Monte Carlo -----

TEST(TreeEvaluationMonteCarlo, StopsRightAfterTheCheckThatSetTheFlag) {
    auto table = turnTree(false);
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::EvaluationOptions options;
    options.seed = 11;
    options.checkInterval = 64;
    int checks = 0;
    options.checkpoint = [&](std::uint64_t) {
        if (++checks == 3) stop = true;
    };
    const auto statistics = tef::evaluateTreeWithMonteCarlo(
        root, [](void*) {}, stop, options);
    EXPECT_TRUE(statistics.stopped);
    EXPECT_EQ(statistics.iterations, 128u);
    EXPECT_GT(statistics.evaluatedSamples, 0u);
    EXPECT_LE(statistics.evaluatedSamples, 128u);
}

TEST(TreeEvaluationMonteCarlo, ReportsByTheInjectedClockAndEndsAtTheBudget) {
    auto table = turnTree(false);
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::EvaluationOptions options;
    options.seed = 5;
    options.sampleBudget = 5000;
    // Not every iteration yields a sample, so the iteration limit has to lie well above the sample
    // budget. With 500000 iterations allowed for 5000 samples, the sample budget is what ends the
    // run.
    options.iterationBudget = 100 * options.sampleBudget.value();
    options.checkInterval = 100;
    std::chrono::steady_clock::time_point fake{};
    // Each reading moves the fake clock on by 60 ms: one step stays below 100 ms and two steps,
    // 120 ms, pass it. Reports thus depend on the number of readings and not on the speed of the
    // machine.
    options.clock = [&fake]() { return fake += std::chrono::milliseconds(60); };
    int calls = 0;
    double seenTotal = -1.0;
    const auto statistics = tef::evaluateTreeWithMonteCarlo(
        root,
        [&](void* data) {
            EXPECT_EQ(data, nullptr);
            ++calls;
            // Read inside the callback to show that the nodes already hold usable figures in the
            // middle of a run. The starting value of -1 makes the later check fail if no report
            // was made.
            seenTotal = total(root);
        },
        stop, options);
    EXPECT_FALSE(statistics.stopped);
    EXPECT_EQ(statistics.evaluatedSamples, 5000u);
    EXPECT_EQ(static_cast<std::uint64_t>(calls), statistics.reports);
    EXPECT_GE(calls, 5);  // every second check is 100 ms later
    EXPECT_GT(seenTotal, 0.0);
    EXPECT_NEAR(total(root), 5000.0, 5000.0);  // every sample weighs at most 1
}

// The tolerance of 0 demands identical figures, not similar ones. As both runs use the same tree,
// the test also fails if anything from the first run leaks into the second.
TEST(TreeEvaluationMonteCarlo, SameSeedSameFigures) {
    auto table = turnTree(true);
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::EvaluationOptions options;
    options.seed = 99;
    options.sampleBudget = 3000;
    options.iterationBudget = 100 * options.sampleBudget.value();
    tef::evaluateTreeWithMonteCarlo(
        root, [](void*) {}, stop, options);
    const Figures first = figuresOf(root, 2);
    tef::evaluateTreeWithMonteCarlo(
        root, [](void*) {}, stop, options);
    expectSameFigures(figuresOf(root, 2), first, 0.0);
}

// Root EVs of independent seeded runs against the enumeration: within four standard errors of
// the runs' mean.
void expectMonteCarloNearEnumeration(Orchestrator& table, int players, int runs,
                                     std::uint64_t budget) {
    RootNode& root = *table.tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::evaluateTreeWithEnumerateAll(root, stop);
    const Figures exact = figuresOf(root, players);
    // A flat table: the entry for a node and a player is at node * players + player and holds one
    // value per run. With 2 players, node 3 and player 1 are at index 7.
    std::vector<std::vector<double>> values(exact.evs.size() * static_cast<std::size_t>(players));
    for (int run = 0; run < runs; ++run) {
        tef::EvaluationOptions options;
        // Distinct seeds make the runs differ from each other, while being fixed they give the
        // same verdict each time the test is executed.
        options.seed = static_cast<std::uint32_t>(1000 + 7 * run);
        options.sampleBudget = budget;
        options.iterationBudget = 100 * options.sampleBudget.value();
        tef::evaluateTreeWithMonteCarlo(
            root, [](void*) {}, stop, options);
        const Figures sampled = figuresOf(root, players);
        for (std::size_t node = 0; node < exact.evs.size(); ++node)
            for (int p = 0; p < players; ++p)
                values[node * static_cast<std::size_t>(players) + static_cast<std::size_t>(p)]
                    .push_back(sampled.evs[node][static_cast<std::size_t>(p)]);
    }
    // The root and its first level: every sample passes there.
    for (std::size_t node = 0; node < std::min<std::size_t>(3, exact.evs.size()); ++node) {
        for (int p = 0; p < players; ++p) {
            const auto& v =
                values[node * static_cast<std::size_t>(players) + static_cast<std::size_t>(p)];
            const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
            double squares = 0.0;
            for (const double x : v) squares += (x - mean) * (x - mean);
            // The sample variance divided by the number of runs, then the root: with 16 runs, the
            // squares are divided by 15 and then by 16. Where all runs agree this is 0, and only
            // the 1e-9 in the tolerance leaves room for rounding.
            const double standardError = std::sqrt(squares / (v.size() - 1) / v.size());
            EXPECT_NEAR(mean, exact.evs[node][static_cast<std::size_t>(p)],
                        4.0 * standardError + 1e-9)
                << "node " << node << " player " << p;
        }
    }
}

TEST(TreeEvaluationMonteCarlo, AgreesWithTheEnumeration) {
    {
        SCOPED_TRACE("below a fixed turn");
        auto table = turnTree(false);
        expectMonteCarloNearEnumeration(*table, 2, 16, 4000);
    }
    {
        SCOPED_TRACE("two turn cards chosen by deal order");
        auto table = turnTree(true);
        expectMonteCarloNearEnumeration(*table, 2, 16, 4000);
    }
    {
        SCOPED_TRACE("three players, all in with side pots");
        auto table = makeTable({"AA,KK", "QQ,AKs", "JJ,T9s"}, {20, 50, 100}, 3.0);
        OrchestratorNode flop =
            OrchestratorNode(table->GetRootNode()).AddBoardCardNode("Ah7c2d", "", 3);
        OrchestratorNode first = nextPlayer(flop);
        // The size is beyond every stack, so this puts the player all in. The stacks of 20, 50 and
        // 100 differ, so the calls behind it create side pots.
        OrchestratorNode shove = addAction(first, ActionType::Raise, "random", 1000.0);
        OrchestratorNode second = nextPlayer(shove);
        OrchestratorNode call = addAction(second, ActionType::Call, "QQ");
        addAction(second, ActionType::Fold, "AKs");
        OrchestratorNode third = nextPlayer(call);
        addEnd(addAction(third, ActionType::Call, "JJ"));
        addEnd(addAction(third, ActionType::Fold, "T9s"));
        expectMonteCarloNearEnumeration(*table, 3, 16, 4000);
    }
}

// ----- Oracles on fixed hands and boards -----

// Every player's net result by pot layers: the contributions, the dead money in the lowest layer,
// each layer to the best hand among the players still in who paid into it.
std::vector<double> netByLayers(const std::vector<double>& paid, const std::vector<bool>& folded,
                                const std::vector<std::uint64_t>& strength, double deadMoney) {
    // Worked example: paid {20, 50, 100}, dead money 3, hands falling in strength. The layer up to
    // 20 holds 3 + 60 = 63 for player 0, the layer up to 50 holds 60 for player 1, and the last 50
    // go back to player 2. The net results are 43, 10 and -50, which add up to the dead money.
    const std::size_t n = paid.size();
    std::vector<double> won(n, 0.0);
    // Each distinct contribution is the top of one layer. If nobody paid, the only level is 0 and
    // its layer still carries the dead money: a pot of 9 checked down to a tie gives 4.5 to each
    // winner.
    std::vector<double> levels(paid.begin(), paid.end());
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    double previous = 0.0;
    bool first = true;
    for (const double level : levels) {
        double layer = first ? deadMoney : 0.0;
        // Folded players are counted here on purpose: what they paid stays in the layer, and only
        // the search for winners below leaves them out.
        for (std::size_t i = 0; i < n; ++i)
            layer += std::max(0.0, std::min(paid[i], level) - previous);
        std::uint64_t best = 0;
        std::vector<std::size_t> winners;
        for (std::size_t i = 0; i < n; ++i) {
            if (folded[i] || paid[i] < level) continue;
            // A strictly better hand replaces the list of winners and an equal one joins it, so
            // winners ends up holding all players tied for the layer.
            if (strength[i] > best) {
                best = strength[i];
                winners = {i};
            } else if (strength[i] == best) {
                winners.push_back(i);
            }
        }
        for (const std::size_t w : winners) won[w] += layer / winners.size();
        previous = level;
        first = false;
    }
    for (std::size_t i = 0; i < n; ++i) won[i] -= paid[i];
    return won;
}

// Plays scripted lines on a full board and compares both evaluators with netByLayers. Example for
// the fold case: player 0 puts in 10 and folds, the others put in 40 each, and the kings win 3 +
// 90 = 93, a net of 53, against -10 and -40.
TEST(TreeEvaluationOracle, FixedHandsAndBoardsMatchThePotByLayers) {
    struct Step {
        ActionType type;
        double sizeTo;
    };
    struct Case {
        const char* what;
        std::vector<std::string> hands;
        std::vector<double> stacks;
        double pot;
        // Per player his actions in turn; C calls a bet or checks; when a player's list is used
        // up he calls or checks.
        std::vector<std::vector<Step>> script;
    };
    const ActionType R = ActionType::Raise, C = ActionType::Call, F = ActionType::Fold,
                     K = ActionType::Check;
    const std::vector<Case> cases = {
        {"three all in, three pots",
         {"AdAh", "KsKc", "QdQh"},
         {20, 50, 100},
         3.0,
         {{}, {}, {{R, 1000}}}},
        {"shortest stack wins the main pot",
         {"QdQh", "KsKc", "AdAh"},
         {100, 50, 20},
         3.0,
         {{{R, 1000}}, {}, {}}},
        {"a fold leaves money behind",
         {"2d3h", "KsKc", "QdQh"},
         {40, 40, 40},
         3.0,
         {{{R, 10}, {F, 0}}, {}, {{R, 40}}}},
        {"checked down, tie",
         {"AdKh", "AcKs", "5h6d"},
         {30, 30, 30},
         9.0,
         {{{K, 0}}, {{K, 0}}, {{K, 0}}}},
        {"heads-up bet and call", {"AdKh", "QcQs"}, {30, 30}, 9.0, {{}, {{R, 12}}}},
        {"heads-up bet and fold", {"AdKh", "QcQs"}, {30, 30}, 9.0, {{{F, 0}}, {{R, 12}}}},
    };
    const std::string boardText = "Jc7d9h2s4c";
    const ic::CardMask board = ic::getBoardFromNonSeperatedString(boardText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t n = c.stacks.size();
        auto table = makeTable(c.hands, c.stacks, c.pot);
        OrchestratorNode at =
            OrchestratorNode(table->GetRootNode()).AddBoardCardNode(boardText, "", 5);
        // Play the script in the order the rules give, tracking the money independently.
        std::vector<std::size_t> next(n, 0);
        // Kept apart from the tree, so that the expected result does not rest on the money
        // handling under test. paid is each player's total contribution, and level is the highest
        // one so far.
        std::vector<double> paid(n, 0.0);
        std::vector<bool> folded(n, false);
        double level = 0.0;
        for (;;) {
            const int player = treeRules::getPlayerToActAndAllowedActions(*at.node).first;
            // A negative player means that nobody is left to act, which ends the line.
            if (player < 0) break;
            const auto p = static_cast<std::size_t>(player);
            Step step{C, 0};
            if (next[p] < c.script[p].size()) step = c.script[p][next[p]++];
            // The script's default is a call. When the player has already matched the level there
            // is nothing to call, and the step has to be entered as a check.
            if (step.type == C && paid[p] >= level) step.type = K;
            // Each action keeps the player's only hand in its range, so the tree is a single line
            // and every sample runs down to its end.
            const std::string range = c.hands[p];
            at = addAction(OrchestratorNode(at).AddPlayerNode(player), step.type, range,
                           step.sizeTo);
            ASSERT_NE(at.node, nullptr);
            if (step.type == R) {
                // Sizes are totals to raise to, not additions, and are cut at the stack: a raise
                // to 1000 with a stack of 100 pays 100.
                paid[p] = std::min(step.sizeTo, c.stacks[p]);
                level = std::max(level, paid[p]);
            } else if (step.type == C) {
                // A caller with less than the level puts in only his stack. This is how
                // contributions of different height, and with them several layers, arise.
                paid[p] = std::min(level, c.stacks[p]);
            } else if (step.type == F) {
                folded[p] = true;
            }
        }
        addEnd(at);
        std::vector<std::uint64_t> strength(n);
        std::vector<unsigned long long> hands(n);
        for (std::size_t p = 0; p < n; ++p) {
            hands[p] = ic::getBoardFromNonSeperatedString(c.hands[p]);
            strength[p] = ic::evaluateBoard(hands[p] | board, 7);
        }
        const auto expected = netByLayers(paid, folded, strength, c.pot);
        RootNode& root = *table->tree.GetRoot();
        std::atomic<bool> stop{false};
        for (const bool monteCarlo : {false, true}) {
            tef::EvaluationOptions options;
            options.seed = 4;
            // A small budget is enough: hands and board are fixed, so every sample has the same
            // result and even the Monte Carlo mean must match to 1e-9.
            options.sampleBudget = 50;
            options.iterationBudget = 1000;
            if (monteCarlo) {
                tef::evaluateTreeWithMonteCarlo(
                    root, [](void*) {}, stop, options);
            } else {
                tef::evaluateTreeWithEnumerateAll(root, stop, options);
            }
            for (std::size_t p = 0; p < n; ++p)
                EXPECT_NEAR(ev(root, static_cast<int>(p)), expected[p], 1e-9)
                    << (monteCarlo ? "Monte Carlo" : "enumeration") << " player " << p;
        }
    }
}

// Random legal lines from the allowed actions, two branches at some decisions; the EVs at every
// node that samples reached add up to the pot before it.
void buildRandomLines(OrchestratorNode at, int street, std::mt19937& random, int depth) {
    const auto [player, allowed] = treeRules::getPlayerToActAndAllowedActions(*at.node);
    if (player < 0) {
        if (street < 5) {
            OrchestratorNode board =
                OrchestratorNode(at).AddBoardCardNode("", "", street == 0 ? 3 : street + 1);
            // If no board node could be added, control falls through and the line is ended here,
            // so it does not stay open.
            if (board.node != nullptr) {
                buildRandomLines(board, street == 0 ? 3 : street + 1, random, depth + 1);
                return;
            }
        }
        addEnd(at);
        return;
    }
    OrchestratorNode decision = OrchestratorNode(at).AddPlayerNode(player);
    // A fatal assertion returns only from this call; callers further up the recursion carry on. It
    // also requires the function to return void.
    ASSERT_NE(decision.node, nullptr);
    const std::vector<const char*> parts = {"22+,A2s+,K2s+", "A2o+,K2o+,Q2+",
                                            "J2+,T2+,92+,82+,72+,62+,52+,42+,32+"};
    const bool late = depth > 6;  // from here on the line only checks, calls or folds to its end
    // At most two branches, and only for part of the decisions, keep the tree from doubling at
    // every step. The short-circuit means that random is not consulted for late or forced
    // decisions, so changing this condition shifts all later draws.
    const int branches = !late && allowed.size() > 1 && random() % 2 == 0 ? 2 : 1;
    std::vector<int> choices(allowed);
    std::shuffle(choices.begin(), choices.end(), random);
    if (late)
        std::sort(choices.begin(), choices.end(), [](int a, int b) {
            const auto rank = [](int t) { return t == 3 ? 0 : t == 1 ? 1 : t == 2 ? 2 : 3; };
            return rank(a) < rank(b);
        });
    for (int b = 0; b < branches; ++b) {
        const auto type = static_cast<ActionType>(choices[static_cast<std::size_t>(b)]);
        const std::string range = branches == 1 ? "random" : parts[static_cast<std::size_t>(b)];
        const double size = 1.0 + static_cast<double>(random() % 40);
        OrchestratorNode action = addAction(decision, type, range, size);
        // The size is drawn without looking at the stacks or the current bet, so an action may be
        // refused. Such a branch is skipped and the others are still built.
        if (action.node == nullptr) continue;
        buildRandomLines(action, street, random, depth + 1);
    }
}

// Checks conservation of money on random trees: expected values count what a player pays from the
// node on as a loss, so their sum is the money that was already in the pot. For a pot of 9, a bet
// of 12 and a call, the bet node has 21 and -12, which again makes 9.
TEST(TreeEvaluationOracle, EVsAtEveryReachedNodeAddUpToThePotBeforeIt) {
    std::mt19937 random(2024);
    for (int trial = 0; trial < 6; ++trial) {
        const int players = trial % 2 == 0 ? 2 : 3;
        std::vector<std::string> ranges(static_cast<std::size_t>(players), "random");
        std::vector<double> stacks;
        for (int p = 0; p < players; ++p)
            stacks.push_back(10.0 + static_cast<double>(random() % 60));
        auto table = makeTable(ranges, stacks, static_cast<double>(random() % 3));
        // Players 0 and 1 first put in 0.5 and 1, entered as raises, before the random part starts
        // on street 0.
        OrchestratorNode posts = OrchestratorNode(table->GetRootNode()).AddPlayerNode(0);
        posts = addAction(posts, ActionType::Raise, "random", 0.5);
        posts =
            addAction(OrchestratorNode(posts).AddPlayerNode(1), ActionType::Raise, "random", 1.0);
        buildRandomLines(posts, 0, random, 0);
        // Validity comes first, since the sums below say nothing useful about a tree that breaks
        // the rules.
        ASSERT_TRUE(treeRules::isTreeValid(*table->tree.GetRoot()).valid)
            << treeRules::isTreeValid(*table->tree.GetRoot()).error;

        RootNode& root = *table->tree.GetRoot();
        std::atomic<bool> stop{false};
        tef::EvaluationOptions options;
        options.seed = static_cast<std::uint32_t>(trial);
        options.sampleBudget = 20000;
        options.iterationBudget = 100 * options.sampleBudget.value();
        tef::evaluateTreeWithMonteCarlo(
            root, [](void*) {}, stop, options);
        ASSERT_GT(total(root), 0.0);
        int reached = 0;
        forEachNode(root, [&](const TreeNode& node) {
            for (int p = 0; p < players; ++p) ASSERT_TRUE(std::isfinite(ev(node, p)));
            // Written as a negation so that a NaN total would also land in this branch. Nodes
            // without samples must show exact zeros.
            if (!(total(node) > 0.0)) {
                for (int p = 0; p < players; ++p) EXPECT_EQ(ev(node, p), 0.0);
                return;
            }
            ++reached;
            // A node's own action already adds money, so the pot before it is read from its
            // parent. The root has no parent and uses its starting pot.
            const double potBefore =
                node.GetParent() ? getPotSizeAtNode(*node.GetParent()) : root.GetPotSize();
            double sum = 0.0;
            for (int p = 0; p < players; ++p) sum += ev(node, p);
            // The tolerance grows with the pot, since rounding errors in the summed values do too;
            // adding 1 keeps it above 0 for an empty pot.
            EXPECT_NEAR(sum, potBefore, 1e-6 * (1.0 + potBefore)) << "trial " << trial;
        });
        // Guards against a run in which nearly all nodes went unvisited and the sum was hardly
        // ever tested.
        EXPECT_GT(reached, 3);
    }
}

// ----- Relevant boards -----

TEST(RelevantBoards, UnionsAndIntersectionsMatchAFilterOverAllBoards) {
    const ic::CardMask flop = ic::getBoardFromNonSeperatedString("AhKd7c");
    const ic::CardMask turnA = flop | ic::getBoardFromNonSeperatedString("2s");
    const ic::CardMask turnB = flop | ic::getBoardFromNonSeperatedString("3s");
    // Shares no card with the first flop. Both together need six cards, so no board of five can
    // contain them, which is what the nested case relies on.
    const ic::CardMask otherFlop = ic::getBoardFromNonSeperatedString("QhJd4c");
    TableProperties table{0.5, 1.0, 2, "$"};
    // cards is the whole board up to the node and not just the new card: a turn node gets the flop
    // plus one card and a count of 4. The ranges are null because only the choice of boards is
    // looked at here.
    const auto boardNode = [&](ic::CardMask cards, int count) {
        return std::make_unique<BoardCardNode>(
            std::vector<backend::range::TreeRangeInternalReferenceNode*>{nullptr, nullptr}, cards,
            0, count, &table);
    };
    // The returned predicate captures cards by value, so it stays valid after this call; a board
    // passes only if it has all of the given cards.
    const auto contains = [](ic::CardMask cards) {
        return [cards](ic::CardMask b) { return (b & cards) == cards; };
    };
    struct Case {
        const char* what;
        // A function and not a finished tree, so each case builds and owns its tree only while it
        // is being checked.
        std::function<std::unique_ptr<RootNode>()> build;
        std::function<bool(ic::CardMask)> expected;
    };
    const auto root = [&]() {
        return std::make_unique<RootNode>(
            &table, std::vector<backend::range::TreeRangeNode*>{nullptr, nullptr},
            std::vector<double>{1, 1}, 0.0);
    };
    // In the union case, a board with the flop and both turn cards fits both branches but may be
    // listed only once. Each turn leaves 48 possible rivers, so the list has 48 + 48 - 1 = 95
    // boards.
    const std::vector<Case> cases = {
        {"a flop with an end node",
         [&] {
             auto r = root();
             r->AppendChild(boardNode(flop, 3))
                 ->AppendChild(std::make_unique<EquityEvaluationNode>(&table));
             return r;
         },
         contains(flop)},
        {"two turns: the union",
         [&] {
             auto r = root();
             TreeNode* f = r->AppendChild(boardNode(flop, 3));
             f->AppendChild(boardNode(turnA, 4))
                 ->AppendChild(std::make_unique<EquityEvaluationNode>(&table));
             f->AppendChild(boardNode(turnB, 4))
                 ->AppendChild(std::make_unique<EquityEvaluationNode>(&table));
             return r;
         },
         [&](ic::CardMask b) { return contains(turnA)(b) || contains(turnB)(b); }},
        {"a board-card node without end below keeps its own list",
         [&] {
             auto r = root();
             r->AppendChild(boardNode(flop, 3));
             return r;
         },
         contains(flop)},
        {"disjoint nested cards: nothing",
         [&] {
             auto r = root();
             r->AppendChild(boardNode(flop, 3))
                 ->AppendChild(boardNode(otherFlop, 3))
                 ->AppendChild(std::make_unique<EquityEvaluationNode>(&table));
             return r;
         },
         [](ic::CardMask) { return false; }},
        {"no end node at all", [&] { return root(); }, [](ic::CardMask) { return false; }},
    };
    // An end node directly under the root restricts nothing, so this yields every board of five
    // from 52 cards, 2598960 in all. The list serves as the base that the cases filter.
    std::vector<unsigned long long> all = tef::getBoardsRelevantForEvaluation(*[&] {
        // Static because the lambda hands back a raw pointer: the tree has to outlive the lambda
        // while the enclosing call still reads it.
        static std::unique_ptr<RootNode> r;
        r = root();
        r->AppendChild(std::make_unique<EquityEvaluationNode>(&table));
        return r.get();
    }());
    ASSERT_EQ(all.size(), 2598960u);
    // Order and uniqueness are settled first, because copy_if keeps the order and the vectors
    // below are compared element by element. In a sorted list, duplicates would be neighbours, so
    // adjacent_find is enough to rule them out.
    ASSERT_TRUE(std::is_sorted(all.begin(), all.end()));
    ASSERT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (const Case& c : cases) {
        auto tree = c.build();
        std::vector<unsigned long long> expected;
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected), c.expected);
        EXPECT_EQ(tef::getBoardsRelevantForEvaluation(*tree), expected) << c.what;
        // The count comes from a function of its own, so it is checked separately from the list
        // and has to agree with it, including 0 for an empty result.
        EXPECT_EQ(tef::getNumberOfBoardsRelevantForEvaluation(*tree), expected.size()) << c.what;
    }
}

}  // namespace
