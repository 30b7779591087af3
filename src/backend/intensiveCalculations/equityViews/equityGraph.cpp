/*
 * Builds a list of hands for each player with their win, tie and total weights, sorted by group
 * and then by equity. The roads differ in how they fill one bucket per player and hand: exact
 * tables on the given board or on each larger one, or sampled deals that are each counted over
 * their completions. With clustering on, a hand's total is also filed under the group it belongs
 * to on the board being counted, and orderResult later picks the group with the most weight.
 * Buckets are plain sums, so orderResult can read them at any moment, for interim reports as well
 * as at the end.
 */
#include "backend/intensiveCalculations/equityViews/equityGraph.h"

#include <algorithm>
#include <cassert>
#include <random>

#include "backend/intensiveCalculations/equityViews/perHandEquity.h"
#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"
#include "backend/intensiveCalculations/monteCarloSampler.h"

namespace backend::intensiveCalculations {

namespace {

using GroupList = std::vector<MultiPlayerDetailHandEvaluationUsingOr<double, 10>>;

// The card count of the boards hands are combined on.
int combinedCardCount(int boardCards, int targetCardCount) {
    // A target that is not larger than the board, or is above five, falls back to the board
    // itself. With three board cards, targets 4 and 5 are kept, while 2 and 6 both give 3.
    return targetCardCount > boardCards && targetCardCount <= 5 ? targetCardCount : boardCards;
}

// Groups of the hands on one board, each classified once.
class GroupsOnBoard {
public:
    GroupsOnBoard(const GroupList* groups, CardMask board, int cardCount)
        : groups_(groups), board_(board), cardCount_(cardCount) {
        // Without groups the cache stays empty, and of() returns before it would index it.
        if (groups_) known_.assign(kNumberOfHands, kUnknown);
    }

    // The group of a hand, or -1 when nothing is clustered.
    int of(CardMask hand, std::size_t index) {
        if (!groups_) return -1;
        // The cache is keyed by index alone, so index must be the number of this very hand, and
        // one object serves one board only.
        int& group = known_[index];
        if (group == kUnknown) group = getEvaluationGroup(*groups_, board_, hand, cardCount_);
        return group;
    }

private:
    // Differs from -1, which getEvaluationGroup returns for an empty list, so a stored result is
    // not mistaken for a missing one.
    static constexpr int kUnknown = -2;
    const GroupList* groups_;
    CardMask board_;
    int cardCount_;
    std::vector<int> known_;
};

// Gives null when clustering is off, no groups were passed or the list is empty, so callers test
// one pointer. It points into groups, which must outlive its use.
const GroupList* clusteringGroups(bool clusterByHandType, const EvaluationGroups& groups) {
    return clusterByHandType && groups && !groups->empty() ? &*groups : nullptr;
}

// Adds per-hand figures to the buckets, each hand's total filed under its group.
void fileTables(const EquityTables& tables, GroupsOnBoard& groups,
                EquityGraphUnorderedResult& result) {
    for (std::size_t p = 0; p < kViewPlayers; ++p) {
        const EquityTable& table = tables.tables[p];
        for (std::size_t i = 0; i < kNumberOfHands; ++i) {
            // A hand without weight is skipped before it is classified, which saves the lookup and
            // leaves its bucket at zero.
            if (table.total[i] == 0) continue;
            EquityGraphBucket& bucket = result[p][i];
            bucket.wins += table.wins[i];
            bucket.ties += table.ties[i];
            bucket.total += table.total[i];
            // The table index is turned back into a card mask for the classification, and the
            // index itself serves as the cache key.
            const int group = groups.of(convertBinaryHandToBoardType(static_cast<int>(i)), i);
            if (group >= 0) bucket.groupWeights[static_cast<std::size_t>(group)] += table.total[i];
        }
    }
}

// The seated players' hands that avoid the cards of a larger board; empty seats when a player
// has none left there.
detail::SeatedRanges onBoard(const detail::SeatedRanges& seated, CardMask board) {
    detail::SeatedRanges result;
    result.scale = seated.scale;
    // A seat is kept even when all its hands are blocked, so the number and order of seats stay
    // the same on every larger board.
    for (const detail::SeatHands& seat : seated.seats) {
        detail::SeatHands kept;
        kept.position = seat.position;
        kept.possible = true;
        for (std::size_t i = 0; i < seat.hands.size(); ++i) {
            if (seat.hands[i] & board) continue;
            // Hands and weights are parallel lists, so both must be pushed or both skipped.
            kept.hands.push_back(seat.hands[i]);
            kept.weights.push_back(seat.weights[i]);
        }
        result.seats.push_back(std::move(kept));
    }
    return result;
}

}  // namespace

// Picks the first group with a matching key, so the order of groups matters. The last one is a
// catch-all whose keys are not tested: with 3 groups, 0 and 1 are tried and everything else is 2.
// With 12 groups and ten weights, last is min(11, 9) = 9, so groups 0 to 8 are tried and the rest
// fall into 9.
int getEvaluationGroup(const GroupList& groups, CardMask board, CardMask hand, int boardCardCount) {
    if (groups.empty()) return -1;
    const std::uint64_t flags =
        getHandStrengthFlags(board, hand, static_cast<unsigned int>(boardCardCount));
    // Only ten groups have a weight: from the tenth on, every group counts as the tenth.
    const int last =
        std::min(static_cast<int>(groups.size()) - 1, static_cast<int>(kGroupWeights) - 1);
    for (int g = 0; g < last; ++g)
        for (const HandStrengthKey& key : groups[static_cast<std::size_t>(g)].keys)
            if (key.matches(flags)) return g;
    return last;
}

EquityGraphResult orderResult(const EquityGraphUnorderedResult& unordered, bool clusterByHandType) {
    EquityGraphResult result;
    for (std::size_t p = 0; p < kViewPlayers; ++p) {
        std::vector<BucketResultWithHand>& entries = result[p];
        for (std::size_t i = 0; i < kNumberOfHands; ++i) {
            const EquityGraphBucket& bucket = unordered[p][i];
            // Keeps out hands without weight, since the sort below divides by total.
            if (!(bucket.total > 0)) continue;
            BucketResultWithHand entry;
            entry.wins = bucket.wins;
            entry.ties = bucket.ties;
            entry.total = bucket.total;
            entry.groupWeights = bucket.groupWeights;
            entry.handIndex = static_cast<std::int32_t>(i);
            // Without clustering all entries share group 0, so the list is ordered by equity
            // alone.
            entry.group = 0;
            if (clusterByHandType) {
                // The largest weight, the lowest index among equals; 0 when all are 0.
                const auto largest =
                    std::max_element(bucket.groupWeights.begin(), bucket.groupWeights.end());
                if (*largest > 0)
                    entry.group = static_cast<std::int32_t>(largest - bucket.groupWeights.begin());
            }
            entries.push_back(entry);
        }
        std::sort(entries.begin(), entries.end(),
                  [](const BucketResultWithHand& x, const BucketResultWithHand& y) {
                      if (x.group != y.group) return x.group < y.group;
                      // Ties are already stored as shares, so equity is a plain quotient: wins 3,
                      // ties 1 and total 8 give 0.5. Equal equities fall back to the hand index,
                      // which is unique within a player, so the order does not depend on the sort
                      // algorithm.
                      const double ex = (x.wins + x.ties) / x.total;
                      const double ey = (y.wins + y.ties) / y.total;
                      if (ex != ey) return ex > ey;
                      return x.handIndex < y.handIndex;
                  });
    }
    return result;
}

void getEquityGraphCore(const std::vector<CardMask>& hands, CardMask board, CardMask dead,
                        double weight, bool clusterByHandType, int boardCardCount,
                        const EvaluationGroups& groups, std::optional<int> /*option*/,
                        EquityGraphUnorderedResult& result) {
    // A single hand has no showdown, so the result is left untouched.
    const auto present =
        std::count_if(hands.begin(), hands.end(), [](CardMask h) { return h != 0; });
    if (present < 2) return;
    // getEquity takes an abort flag; this one is not set by anyone, so the enumeration runs to its
    // end.
    std::atomic<bool> never{false};
    const MultiEquityEvaluation eval = getEquity(wrapHands(hands), board, dead, never);
    const GroupList* clustering = clusteringGroups(clusterByHandType, groups);
    for (std::size_t p = 0; p < std::min(hands.size(), kViewPlayers); ++p) {
        if (hands[p] == 0) continue;
        EquityGraphBucket& bucket =
            result[p][static_cast<std::size_t>(convertBoardTypeToBinaryHand(hands[p]))];
        if (clustering) {
            // clustering is not empty here, so the group is 0 or more and can be used as an index.
            // It receives the same amount as bucket.total: on a four-card board with two hands and
            // no dead cards there are 44 rivers, so weight 0.5 adds 22 to both.
            const int group = getEvaluationGroup(*clustering, board, hands[p], boardCardCount);
            bucket.groupWeights[static_cast<std::size_t>(group)] += eval.total * weight;
        }
        bucket.wins += eval.wins[p] * weight;
        bucket.ties += eval.ties[p] * weight;
        bucket.total += eval.total * weight;
    }
}

EquityGraphResult getEquityGraphForTwoPlayersPreflop(const WeightedRanges& ranges,
                                                     std::atomic<bool>& /*abort*/) {
    EquityGraphUnorderedResult result;
    const UsedPlayerIndices used = determineUsedPlayerIndices(ranges);
    if (used.count < 2) return orderResult(result, false);
    EquityTables tables;
    // The two hand lists come from the first two used positions and are seated with no cards
    // excluded, as there is no board yet.
    detail::headsUpPreflopPerHand(detail::seatHandsOf(ranges, used.indices[0], 0),
                                  detail::seatHandsOf(ranges, used.indices[1], 0), 1.0, tables);
    // With a null list each lookup gives -1, so fileTables adds wins, ties and totals but no group
    // weights.
    GroupsOnBoard noGroups(nullptr, 0, 0);
    fileTables(tables, noGroups, result);
    return orderResult(result, false);
}

EquityGraphResult getEquityGraphViaEnumerateAll(const WeightedRanges& ranges,
                                                const std::string board, const std::string dead,
                                                int targetCardCount, bool clusterByHandType,
                                                EvaluationGroups groups,
                                                std::optional<int> /*option*/,
                                                std::atomic<bool>& abort) {
    EquityGraphUnorderedResult result;
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    const int boardCards = __builtin_popcountll(boardMask);
    const int cardCount = combinedCardCount(boardCards, targetCardCount);
    const GroupList* clustering = clusteringGroups(clusterByHandType, groups);
    const detail::SeatedRanges seated = detail::seatRanges(ranges, boardMask | deadMask);
    // Without two seats or with more than five board cards nothing is counted, and each player's
    // list comes back empty.
    if (seated.seats.size() < 2 || boardCards > 5) return orderResult(result, clusterByHandType);

    // When the target adds no card, one set of tables covers all completions and each hand has a
    // single group.
    if (cardCount == boardCards) {
        EquityTables tables;
        detail::exactPerHand(seated, boardMask, deadMask, &abort, true, tables);
        GroupsOnBoard onThisBoard(clustering, boardMask, cardCount);
        fileTables(tables, onThisBoard, result);
        return orderResult(result, clusterByHandType);
    }
    // Every larger board once, each hand grouped on it.
    for (const CardMask larger : getBoards(boardMask, deadMask, cardCount)) {
        // Boards finished before the abort stay in the result, so the caller gets a partial sum.
        if (abort.load(std::memory_order_relaxed)) break;
        const detail::SeatedRanges there = onBoard(seated, larger);
        // Fresh tables for each board: fileTables adds them to the buckets, so reused ones would
        // count earlier boards again.
        EquityTables tables;
        detail::exactPerHand(there, larger, deadMask, &abort, true, tables);
        GroupsOnBoard onThisBoard(clustering, larger, cardCount);
        fileTables(tables, onThisBoard, result);
    }
    return orderResult(result, clusterByHandType);
}

namespace detail {

EquityGraphResult getEquityGraphViaMonteCarloSeeded(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    int targetCardCount, bool clusterByHandType, std::atomic<bool>& abort,
    const EvaluationGroups& groups, std::function<void(const EquityGraphResult&)> interim,
    const SamplingSchedule& schedule) {
    EquityGraphUnorderedResult result;
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    // With all ranges empty the call returns before the pacer exists, so interim is not called.
    const std::vector<bool> empty = getEmptyRanges(ranges);
    if (std::find(empty.begin(), empty.end(), false) == empty.end())
        return orderResult(result, clusterByHandType);

    const int boardCards = __builtin_popcountll(boardMask);
    const int cardCount = combinedCardCount(boardCards, targetCardCount);
    const GroupList* clustering = clusteringGroups(clusterByHandType, groups);
    // A report on every 20th tick (about every two seconds). Each sample is exact over its
    // completions, so the steady clock is read on every step.
    SamplingPacer pacer(schedule, 20, 1);
    // The seed is read once and used for both the deals and the extra board cards, so a fixed seed
    // repeats both.
    const std::uint64_t firstSeed = pacer.seed();
    DealSampler sampler(samplingRanges(ranges, boardMask | deadMask), boardMask, deadMask,
                        firstSeed);
    const std::size_t n = sampler.seatCount();
    const auto report = [&] { interim(orderResult(result, clusterByHandType)); };
    if (!sampler.valid() || n < 2 || boardCards > 5) {
        // No deal can be counted here, so the call idles under the pacer and the reports it sends
        // hold empty lists.
        pacer.idle(abort, report);
        return orderResult(result, clusterByHandType);
    }

    std::size_t positions[kViewPlayers] = {};
    for (std::size_t s = 0; s < n; ++s) positions[s] = sampler.seatPosition(s);
    // Serves the samples that keep the given board. Its setup depends only on board and dead
    // cards, so it is built once, outside the loop.
    TupleCounter onBoardCounter(boardMask, deadMask);
    GroupsOnBoard groupsOnBoard(clustering, boardMask, cardCount);
    // The cards that complete the board to cardCount, when that is larger than the board.
    std::mt19937_64 extraCards(firstSeed ^ 0x9E3779B97F4A7C15ull);
    std::uniform_int_distribution<int> cardDraw(0, kNumberOfCards - 1);

    assert(n <= kViewPlayers);
    CardMask hands[kViewPlayers];
    TupleCounts counts;
    while (!abort.load(std::memory_order_relaxed)) {
        if (sampler.next()) {
            CardMask used = boardMask | deadMask;
            // The assignment runs first, so each hand is stored and then added to the used cards,
            // which the extra cards must avoid.
            for (std::size_t s = 0; s < n; ++s) used |= hands[s] = sampler.hand(s);
            CardMask combined = boardMask;
            for (int added = boardCards; added < cardCount;) {
                // Draws again until the card is free, and added grows only for an accepted card.
                // From three board cards to five, a repeated or blocked draw costs another round
                // but does not shorten the board.
                const CardMask card = CardMask{1} << cardDraw(extraCards);
                if (used & card) continue;
                used |= card;
                combined |= card;
                ++added;
            }
            // counts is reused between samples, so it must be emptied or the previous deal would
            // be added again.
            counts.clear();
            const bool complete =
                combined == boardMask
                    ? onBoardCounter.count(hands, n, counts, &abort)
                    : countTupleDirectly(hands, n, combined, deadMask, counts, &abort);
            // An aborted count covers only part of the completions, so it is dropped and the
            // buckets hold whole samples only.
            if (!complete) break;
            for (std::size_t s = 0; s < n; ++s) {
                const std::size_t i = sampler.handIndex(s);
                EquityGraphBucket& bucket = result[positions[s]][i];
                const double total = static_cast<double>(counts.total);
                bucket.wins += static_cast<double>(counts.wins[s]);
                bucket.ties +=
                    static_cast<double>(counts.tieUnits[s]) / static_cast<double>(kTieUnit);
                bucket.total += total;
                // The cache holds groups for the given board only. A board with extra cards
                // changes from sample to sample and can change a hand's group, so there the hand
                // is classified anew.
                const int group =
                    !clustering ? -1
                    : combined == boardMask
                        ? groupsOnBoard.of(hands[s], i)
                        : getEvaluationGroup(*clustering, combined, hands[s], cardCount);
                assert(group < static_cast<int>(kGroupWeights));
                if (group >= 0) bucket.groupWeights[static_cast<std::size_t>(group)] += total;
            }
            // One deal counts as one sample, however many completions it was counted over.
            if (pacer.counted()) break;
        }
        if (pacer.reportDue()) report();
    }
    return orderResult(result, clusterByHandType);
}

}  // namespace detail

// groups is held by value here and passed on by reference, so it stays alive until the sampling
// returns.
EquityGraphResult getEquityGraphViaMonteCarlo(
    const WeightedRanges& ranges, const std::string board, const std::string dead,
    int targetCardCount, bool clusterByHandType, std::atomic<bool>& abort, EvaluationGroups groups,
    std::optional<int> /*option*/, std::function<void(const EquityGraphResult&)> interim) {
    return detail::getEquityGraphViaMonteCarloSeeded(
        ranges, board, dead, targetCardCount, clusterByHandType, abort, groups, std::move(interim),
        detail::SamplingSchedule::untilAborted());
}

}  // namespace backend::intensiveCalculations
