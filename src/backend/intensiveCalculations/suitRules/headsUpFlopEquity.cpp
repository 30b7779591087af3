/*
 * Turns two players' hand lists and a board into wins, ties and totals over five-card completions
 * of that board. The entry points expand the hands, drop those that touch a blocked card, and
 * choose a counting road: countWithCache, which reuses suit-equivalent pairs on a three-card
 * board, or countWithoutCache, which picks between pair enumeration and a sweep. Each road adds
 * into one flat array of GroupPairCounts, indexed by group of A times the number of B's groups
 * plus group of B. addWeighted then folds that array into the players' figures. Filtering has to
 * come before counting, because the hand table and the packed evaluation work on two-card hands.
 */
#include "backend/intensiveCalculations/suitRules/headsUpFlopEquity.h"

#include <algorithm>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"
#include "backend/intensiveCalculations/weakestFirstSweep.h"

namespace backend::intensiveCalculations {

namespace {

// Marks a hand that has no slot yet; real slot numbers stay below kNumberOfHands, so they cannot
// collide with it.
constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;

// Exact counts of every hand pair of one group of A and one group of B, summed.
struct GroupPairCounts {
    // B's wins are not stored: they are total - winsA - ties, so the three fields must always be
    // raised for the same set of completions.
    std::int64_t winsA = 0;
    std::int64_t ties = 0;
    std::int64_t total = 0;
};

// Hands that can meet a completion: two cards, none on the board or among the dead cards.
std::vector<std::uint64_t> playableHands(const std::vector<std::uint64_t>& hands,
                                         std::uint64_t blocked) {
    std::vector<std::uint64_t> kept;
    kept.reserve(hands.size());
    for (std::uint64_t hand : hands)
        if (isDealable(hand, blocked)) kept.push_back(hand);
    return kept;
}

// Distinct hands of a calculation, numbered in order of first appearance.
class HandSlots {
public:
    HandSlots() : slotOfHand_(kNumberOfHands, kNoSlot) {}

    std::uint32_t slotOf(std::uint64_t hand) {
        // A reference into the table, so the assignment below also records the new slot for later
        // calls with the same hand.
        std::uint32_t& slot = slotOfHand_[convertBoardTypeToBinaryHand(hand)];
        if (slot == kNoSlot) {
            // The number is taken before the push, which makes it the index of this hand in both
            // masks_ and packed_; the two vectors must grow together.
            slot = static_cast<std::uint32_t>(masks_.size());
            masks_.push_back(hand);
            packed_.push_back(detail::packCards(hand));
        }
        return slot;
    }
    std::size_t size() const { return masks_.size(); }
    std::uint64_t mask(std::size_t slot) const { return masks_[slot]; }

    // Strength of the slot's hand with a five-card completion given with its packed form.
    std::uint64_t strength(std::size_t slot, std::uint64_t completion,
                           std::uint64_t packedCompletion) const {
        // Adding the packed forms saves packing seven cards again. Hand and completion must share
        // no card: the OR would merge a shared card while the sum counts it twice.
        return detail::evaluateSevenPacked(masks_[slot] | completion,
                                           packed_[slot] + packedCompletion);
    }

private:
    std::vector<std::uint32_t> slotOfHand_;
    std::vector<std::uint64_t> masks_;
    std::vector<std::uint64_t> packed_;
};

// Hand pairs whose counts are enumerated together: every completion is evaluated once per hand
// and the strengths of each pair compared.
class PairEnumeration {
public:
    // Returns the pair's index for wins, ties and count. A pair added twice gets two indexes but
    // shares its hand slots, so its hands are still evaluated once per completion.
    std::uint32_t add(std::uint64_t handA, std::uint64_t handB) {
        slotA_.push_back(slots_.slotOf(handA));
        slotB_.push_back(slots_.slotOf(handB));
        both_.push_back(handA | handB);
        return static_cast<std::uint32_t>(both_.size() - 1);
    }
    std::size_t size() const { return both_.size(); }

    // Call it after the last add: the result arrays are sized here from the pairs known now, and
    // an index added later would lie beyond them. Running again starts from zero.
    void run(const std::vector<std::uint64_t>& completions) {
        const std::size_t n = both_.size();
        wins_.assign(n, 0);
        ties_.assign(n, 0);
        count_.assign(n, 0);
        std::vector<std::uint64_t> strength(slots_.size());
        for (std::uint64_t completion : completions) {
            const std::uint64_t packed = detail::packCards(completion);
            // A hand touching the completion gets the placeholder 0. It is never compared, because
            // the loop below skips each pair with a card in the completion.
            for (std::size_t s = 0; s < slots_.size(); ++s)
                strength[s] =
                    (slots_.mask(s) & completion) ? 0 : slots_.strength(s, completion, packed);
            for (std::size_t i = 0; i < n; ++i) {
                // On a flop there are 1176 turn and river combinations (49 * 48 / 2), but a pair
                // holding four other cards meets only 45 * 44 / 2 = 990 of them, which becomes its
                // count.
                if (both_[i] & completion) continue;
                const std::uint64_t a = strength[slotA_[i]];
                const std::uint64_t b = strength[slotB_[i]];
                wins_[i] += a > b;
                ties_[i] += a == b;
                ++count_[i];
            }
        }
    }

    // The three readers are valid only after run; before it the vectors are empty.
    std::int32_t wins(std::size_t i) const { return wins_[i]; }
    std::int32_t ties(std::size_t i) const { return ties_[i]; }
    std::int32_t count(std::size_t i) const { return count_[i]; }

private:
    HandSlots slots_;
    std::vector<std::uint32_t> slotA_, slotB_;
    std::vector<std::uint64_t> both_;
    // 32 bits are enough for one pair: even from an empty board it meets at most 48 choose 5 =
    // 1,712,304 distinct completions. Sums over many pairs go into the 64-bit GroupPairCounts.
    std::vector<std::int32_t> wins_, ties_, count_;
};

// Counts every pair through the cache: pairs whose key is known take the stored counts, the
// first pair of each new key is enumerated, and its result is stored under its key and, read
// the other way round, under the key of the reversed pair.
void countWithCache(const WeightedBinaryHands& groupsA, const WeightedBinaryHands& groupsB,
                    std::uint64_t flop, const std::vector<std::uint64_t>& completions,
                    HeadsUpFlopCache& cache, std::vector<GroupPairCounts>& counts,
                    HeadsUpFlopStatistics& statistics) {
    struct Pending {
        std::uint64_t key, reversedKey;
    };
    // Runs parallel to the enumeration: pending[i] holds the keys of the pair with index i,
    // because both are appended together below.
    std::vector<Pending> pending;
    // Keys met in this call that are not in the cache yet: enumeration index * 2, + 1 when the
    // key is that of the reversed pair.
    std::unordered_map<std::uint64_t, std::uint32_t> waiting;
    // Pairs that wait for an enumeration: (enumeration code, group pair).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> deferred;
    // Only collected in the loops and run once afterwards, so a hand that occurs in many new pairs
    // is evaluated once per completion for all of them.
    PairEnumeration enumeration;

    for (std::size_t ga = 0; ga < groupsA.size(); ++ga) {
        for (std::size_t gb = 0; gb < groupsB.size(); ++gb) {
            // With 3 groups in B, group 2 of A and group 1 of B give 2 * 3 + 1 = 7. The counts
            // vector must have been sized with the same groupsB.
            const auto groupPair = static_cast<std::uint32_t>(ga * groupsB.size() + gb);
            GroupPairCounts& sum = counts[groupPair];
            for (std::uint64_t handA : groupsA[ga].second) {
                for (std::uint64_t handB : groupsB[gb].second) {
                    // Two players cannot hold the same card, so such a pair is neither counted nor
                    // looked up.
                    if (handA & handB) continue;
                    ++statistics.pairs;
                    const std::uint64_t key = createUniqueHand(handA, handB, flop);
                    // The cache is not changed until the loops are done, so a find here sees only
                    // entries from before this call; keys first met in this call are found in
                    // waiting.
                    const auto known = cache.find(key);
                    if (known != cache.end()) {
                        ++statistics.cacheHits;
                        sum.winsA += static_cast<std::int64_t>(known->second.wins);
                        sum.ties += static_cast<std::int64_t>(known->second.ties);
                        sum.total += static_cast<std::int64_t>(known->second.total);
                        continue;
                    }
                    const auto met = waiting.find(key);
                    if (met != waiting.end()) {
                        // Counts as a hit although the numbers are not there yet: an earlier pair
                        // has already caused the enumeration that will answer this one.
                        ++statistics.cacheHits;
                        deferred.emplace_back(met->second, groupPair);
                        continue;
                    }
                    const std::uint32_t index = enumeration.add(handA, handB);
                    const std::uint64_t reversedKey = createUniqueHand(handB, handA, flop);
                    pending.push_back({key, reversedKey});
                    // A pair with index 3 puts code 6 under its own key and 7 under the reversed
                    // key. Halving a code gives the index back and the lowest bit gives the
                    // direction.
                    waiting.emplace(key, index * 2);
                    // emplace keeps an existing entry, so when both keys are equal the even code
                    // from the line above stays. A reversed key already in the cache needs no
                    // entry here, since the cache is asked first.
                    if (!cache.count(reversedKey)) waiting.emplace(reversedKey, index * 2 + 1);
                    deferred.emplace_back(index * 2, groupPair);
                }
            }
        }
    }

    statistics.computed += enumeration.size();
    enumeration.run(completions);
    // try_emplace leaves entries that are already in the cache as they are. A result of 600 wins
    // and 30 ties out of 990 is stored reversed as 360 wins, 30 ties and 990.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const double wins = enumeration.wins(i), ties = enumeration.ties(i),
                     total = enumeration.count(i);
        cache.try_emplace(pending[i].key, CachedEquityResult{wins, ties, total});
        cache.try_emplace(pending[i].reversedKey,
                          CachedEquityResult{total - wins - ties, ties, total});
    }
    // Needs the finished enumeration, and reads from it rather than from the cache. Code 7 means
    // index 3 seen from the other side, so A is credited with total - wins - ties.
    for (const auto& [code, groupPair] : deferred) {
        const std::uint32_t i = code / 2;
        const std::int64_t wins = enumeration.wins(i), ties = enumeration.ties(i),
                           total = enumeration.count(i);
        GroupPairCounts& sum = counts[groupPair];
        sum.winsA += (code & 1) ? total - wins - ties : wins;
        sum.ties += ties;
        sum.total += total;
    }
}

// Counts every pair exactly without a cache by the weakest-first sweep (weakestFirstSweep.h):
// for each completion, for each hand of A, the hands of each group of B below and level with
// it that share no card with it.
void countExactly(const WeightedBinaryHands& groupsA, const WeightedBinaryHands& groupsB,
                  const std::vector<std::uint64_t>& completions,
                  std::vector<GroupPairCounts>& counts, HeadsUpFlopStatistics& statistics) {
    const std::size_t groupsOfB = groupsB.size();
    // One numbering for both players: a hand that A and B both hold has a single slot and is
    // ranked once per completion.
    HandSlots slots;
    struct Membership {
        std::uint32_t slot, group;
    };
    std::vector<Membership> inA, inB;
    for (std::size_t g = 0; g < groupsA.size(); ++g)
        for (std::uint64_t hand : groupsA[g].second)
            inA.push_back({slots.slotOf(hand), static_cast<std::uint32_t>(g)});
    for (std::size_t g = 0; g < groupsOfB; ++g)
        for (std::uint64_t hand : groupsB[g].second)
            inB.push_back({slots.slotOf(hand), static_cast<std::uint32_t>(g)});
    const std::size_t n = slots.size();
    // Without a hand or without a group of B there is nothing to add, and counts keeps its zeros.
    if (n == 0 || groupsOfB == 0) return;

    // Per slot: its entries in the groups of A (group, multiplicity) and its multiplicity in
    // every group of B.
    std::vector<std::vector<std::pair<std::uint32_t, std::int32_t>>> aGroups(n);
    // Repeated hands are merged: a hand listed twice in one group of A becomes one entry with
    // multiplicity 2, while the same hand in two groups gets two entries.
    for (const Membership& m : inA) {
        auto& list = aGroups[m.slot];
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& entry) { return entry.first == m.group; });
        if (it == list.end())
            list.emplace_back(m.group, 1);
        else
            ++it->second;
    }
    // One row per slot and one column per group of B, so a hand held only by A has a row of zeros.
    std::vector<std::int32_t> bMultiplicity(n * groupsOfB, 0);
    for (const Membership& m : inB) ++bMultiplicity[m.slot * groupsOfB + m.group];
    // The sweep's slots are the calculation's slots, one column per group of B holding the
    // hand's multiplicity there.
    detail::WeakestFirstSweep<std::int64_t> sweep;
    for (std::size_t s = 0; s < n; ++s) sweep.addSlot(slots.mask(s));

    // Card-disjoint pairs, for the statistics.
    {
        // Counts partners by inclusion and exclusion. If a group of B has 10 hands, 3 with the
        // first card of A's hand, 2 with the second and 1 with both, then 10 - 3 - 2 + 1 = 6 are
        // disjoint. The last term restores the identical hand, which was subtracted once for each
        // card.
        std::vector<std::int64_t> withCard(52 * groupsOfB, 0), all(groupsOfB, 0);
        for (const Membership& m : inB) {
            ++all[m.group];
            ++withCard[sweep.firstCard(m.slot) * groupsOfB + m.group];
            ++withCard[sweep.secondCard(m.slot) * groupsOfB + m.group];
        }
        for (const Membership& m : inA)
            for (std::size_t g = 0; g < groupsOfB; ++g)
                statistics.pairs += all[g] - withCard[sweep.firstCard(m.slot) * groupsOfB + g] -
                                    withCard[sweep.secondCard(m.slot) * groupsOfB + g] +
                                    bMultiplicity[m.slot * groupsOfB + g];
    }

    const auto multiplicity = [&](std::size_t s, std::size_t g) {
        return static_cast<std::int64_t>(bMultiplicity[s * groupsOfB + g]);
    };
    // Slots held only by B have no entry in aGroups, so visiting them for wins and ties would add
    // nothing.
    const auto heldByA = [&](std::size_t s) { return !aGroups[s].empty(); };
    for (std::uint64_t completion : completions) {
        // Must come first for each completion: the calls to sweep and order below take no
        // completion and work on this ranking.
        sweep.rank(completion, detail::packCards(completion));
        // Hands of A against the hands of B strictly below (wins) and level with them (ties).
        sweep.sweep(groupsOfB, multiplicity, heldByA,
                    [&](std::size_t s, const auto& below, const auto& upTo) {
                        for (std::size_t g = 0; g < groupsOfB; ++g) {
                            // below counts the strictly weaker hands and upTo also the level ones.
                            // With 12 below and 15 up to this strength, A gets 12 wins and 3 ties,
                            // each multiplied by m when the hand is listed more than once.
                            const std::int64_t wins = below(g);
                            const std::int64_t ties = upTo(g) - wins;
                            for (const auto& [groupA, m] : aGroups[s]) {
                                GroupPairCounts& sum = counts[groupA * groupsOfB + g];
                                sum.winsA += m * wins;
                                sum.ties += m * ties;
                            }
                        }
                    });
        // Every hand of B that shares no card with the hand of A meets this completion.
        for (const std::uint64_t entry : sweep.order()) {
            const std::size_t s = sweep.slotOf(entry);
            for (const auto& [groupA, m] : aGroups[s])
                for (std::size_t g = 0; g < groupsOfB; ++g)
                    counts[groupA * groupsOfB + g].total +=
                        m * sweep.disjointFromAll(s, g, multiplicity(s, g));
        }
    }
}

// Counts every pair exactly without a cache by enumerating each pair on its own; the cheaper
// road when there are only a few pairs.
void countPairsDirectly(const WeightedBinaryHands& groupsA, const WeightedBinaryHands& groupsB,
                        const std::vector<std::uint64_t>& completions,
                        std::vector<GroupPairCounts>& counts, HeadsUpFlopStatistics& statistics) {
    PairEnumeration enumeration;
    // Parallel to the enumeration's indexes, which count up from 0 with each add; that is why the
    // return value of add can be ignored. The push must stay next to the add.
    std::vector<std::uint32_t> groupPairOf;
    for (std::size_t ga = 0; ga < groupsA.size(); ++ga)
        for (std::size_t gb = 0; gb < groupsB.size(); ++gb)
            for (std::uint64_t handA : groupsA[ga].second)
                for (std::uint64_t handB : groupsB[gb].second) {
                    if (handA & handB) continue;
                    enumeration.add(handA, handB);
                    groupPairOf.push_back(static_cast<std::uint32_t>(ga * groupsB.size() + gb));
                }
    statistics.pairs += enumeration.size();
    // Without keys no pair is reused, so repeated or suit-equivalent pairs are enumerated again
    // and computed equals pairs.
    statistics.computed += enumeration.size();
    enumeration.run(completions);
    for (std::size_t i = 0; i < enumeration.size(); ++i) {
        GroupPairCounts& sum = counts[groupPairOf[i]];
        sum.winsA += enumeration.wins(i);
        sum.ties += enumeration.ties(i);
        sum.total += enumeration.count(i);
    }
}

// Exact counts without a cache, by the cheaper of the two enumerations.
void countWithoutCache(const WeightedBinaryHands& groupsA, const WeightedBinaryHands& groupsB,
                       const std::vector<std::uint64_t>& completions,
                       std::vector<GroupPairCounts>& counts, HeadsUpFlopStatistics& statistics) {
    std::size_t handsA = 0, handsB = 0;
    for (const auto& group : groupsA) handsA += group.second.size();
    for (const auto& group : groupsB) handsB += group.second.size();
    // The product also includes pairs that share a card, so it is an upper bound on the
    // enumerations. 8 against 8 hands makes 64 and goes pair by pair; 5 against 13 makes 65 and
    // goes to the sweep.
    if (handsA * handsB <= 64)
        countPairsDirectly(groupsA, groupsB, completions, counts, statistics);
    else
        countExactly(groupsA, groupsB, completions, counts, statistics);
}

// Adds the counts of every group pair, each at the product of the two groups' weights.
void addWeighted(const WeightedBinaryHands& groupsA, const WeightedBinaryHands& groupsB,
                 const std::vector<GroupPairCounts>& counts, std::size_t a, std::size_t b,
                 MultiEquityEvaluation& result) {
    // The callers make sure that a and b are below kMaxPlayers, since they index the result's
    // arrays here without a check.
    for (std::size_t ga = 0; ga < groupsA.size(); ++ga) {
        for (std::size_t gb = 0; gb < groupsB.size(); ++gb) {
            const GroupPairCounts& sum = counts[ga * groupsB.size() + gb];
            if (sum.total == 0) continue;
            // Weights are in thousandths, so 500 and 1000 give w = 0.5. Counts of 600 wins, 30
            // ties and 990 in total then add 300 to A's wins, 180 to B's, 7.5 to each player's
            // ties and 495 to the total; the four shares again sum to that total.
            const double w = groupsA[ga].first / 1000.0 * groupsB[gb].first / 1000.0;
            result.wins[a] += w * static_cast<double>(sum.winsA);
            result.wins[b] += w * static_cast<double>(sum.total - sum.winsA - sum.ties);
            result.ties[a] += static_cast<double>(sum.ties) * w * 0.5;
            result.ties[b] += static_cast<double>(sum.ties) * w * 0.5;
            result.total += w * static_cast<double>(sum.total);
        }
    }
}

}  // namespace

std::pair<WeightedBinaryHands, WeightedBinaryHands> getWeightedBinaryHandsForTwoPlayers(
    const std::vector<std::vector<WeightedHand<double>>>& ranges, unsigned long a, unsigned long b,
    const std::uint64_t excluded) {
    std::pair<WeightedBinaryHands, WeightedBinaryHands> groups;
    const auto expand = [&](unsigned long position, WeightedBinaryHands& out) {
        // A position beyond the input leaves an empty list, which later gives zero group pairs
        // instead of an error.
        if (position >= ranges.size()) return;
        for (const WeightedHand<double>& group : ranges[position])
            out.emplace_back(group.weight, getCardsInOne(group.hands, excluded));
    };
    expand(a, groups.first);
    expand(b, groups.second);
    return groups;
}

MultiEquityEvaluation getEquityTwoPlayersOnFlop(
    const std::vector<std::vector<WeightedHand<double>>>& ranges,
    std::array<unsigned long, 2> players, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, HeadsUpFlopStatistics* statistics) {
    // Only reads the two texts; the overload on masks does the work.
    const TableCards cards = readTableCards(board, dead);
    return getEquityTwoPlayersOnFlop(ranges, players, cards.board, cards.dead, abort, statistics);
}

MultiEquityEvaluation getEquityTwoPlayersOnFlop(
    const std::vector<std::vector<WeightedHand<double>>>& ranges,
    std::array<unsigned long, 2> players, CardMask boardMask, CardMask deadMask,
    std::atomic<bool>& /*abort*/, HeadsUpFlopStatistics* statistics) {
    MultiEquityEvaluation result{};
    // Checked before anything is computed, because addWeighted writes at these positions.
    if (players[0] >= kMaxPlayers || players[1] >= kMaxPlayers) return result;

    auto [groupsA, groupsB] =
        getWeightedBinaryHandsForTwoPlayers(ranges, players[0], players[1], boardMask | deadMask);
    // Explicit hands may hold board or dead cards; they never meet a completion.
    for (auto* groups : {&groupsA, &groupsB})
        for (auto& group : *groups)
            group.second = playableHands(group.second, boardMask | deadMask);

    HeadsUpFlopStatistics local;
    // playableHands may empty a group but never removes it, so the number of groups is settled by
    // now.
    std::vector<GroupPairCounts> counts(groupsA.size() * groupsB.size());
    const BoardList completionList = getBoards(boardMask, deadMask, 5);
    const std::vector<std::uint64_t> completions(completionList.begin(), completionList.end());
    // The key is made from the two hands and the flop only. A dead heart would cost a pair drawing
    // to hearts some completions that a suit-equivalent pair drawing to spades keeps, so equal
    // keys would no longer mean equal counts.
    if (deadMask == 0 && __builtin_popcountll(boardMask) == 3) {
        // Lives for this call only, so entries of different flops cannot mix.
        HeadsUpFlopCache cache;
        countWithCache(groupsA, groupsB, boardMask, completions, cache, counts, local);
    } else {
        countWithoutCache(groupsA, groupsB, completions, counts, local);
    }
    addWeighted(groupsA, groupsB, counts, players[0], players[1], result);
    // Replaces the caller's counters instead of adding to them.
    if (statistics) *statistics = local;
    return result;
}

MultiEquityEvaluation getEquityTwoPlayersOnFlop(
    const std::vector<std::vector<std::uint64_t>>& hands, std::array<unsigned long, 2> players,
    const std::uint64_t board, const std::vector<std::uint64_t>& completions,
    HeadsUpFlopCache& cache, std::atomic<bool>& /*abort*/, HeadsUpFlopStatistics* statistics) {
    MultiEquityEvaluation result{};
    if (players[0] >= kMaxPlayers || players[1] >= kMaxPlayers) return result;
    const auto listOf = [&](unsigned long position) {
        return position < hands.size() ? playableHands(hands[position], board)
                                       : std::vector<std::uint64_t>{};
    };
    // A single group of weight 1000, which addWeighted turns into factor 1. One group on each side
    // also means that one GroupPairCounts is enough.
    const WeightedBinaryHands groupsA{{1000.0, listOf(players[0])}};
    const WeightedBinaryHands groupsB{{1000.0, listOf(players[1])}};

    HeadsUpFlopStatistics local;
    std::vector<GroupPairCounts> counts(1);
    // The completions are not part of the key, so a cache passed in again must have been filled
    // with the same flop and the same list.
    if (__builtin_popcountll(board) == 3)
        countWithCache(groupsA, groupsB, board, completions, cache, counts, local);
    else
        countWithoutCache(groupsA, groupsB, completions, counts, local);
    addWeighted(groupsA, groupsB, counts, players[0], players[1], result);
    if (statistics) *statistics = local;
    return result;
}

MultiEquityEvaluation getEquitySimple(std::string first, std::string second, std::string board,
                                      bool useCache) {
    MultiEquityEvaluation result{};
    const std::uint64_t boardMask = getBoardFromNonSeperatedString(board);
    const BoardList completionList = getBoards(boardMask, 0, 5);
    const std::vector<std::uint64_t> completions(completionList.begin(), completionList.end());
    const WeightedBinaryHands groupsA{
        {1000.0, playableHands(getCardsInOne(first, boardMask), boardMask)}};
    const WeightedBinaryHands groupsB{
        {1000.0, playableHands(getCardsInOne(second, boardMask), boardMask)}};

    HeadsUpFlopStatistics statistics;
    std::vector<GroupPairCounts> counts(1);
    if (useCache && __builtin_popcountll(boardMask) == 3) {
        HeadsUpFlopCache cache;
        // Set before reserve, which derives the number of buckets from the load factor.
        cache.max_load_factor(1.0);
        // A new situation stores up to two entries, its own and the reversed one. 100 against 200
        // hands reserve 40,000; 1000 against 1000 would ask for 2,000,000 and are held to 800,000.
        // The cap limits only this reservation, and the map can still grow past it.
        cache.reserve(std::min<std::size_t>(
            800000, 2 * groupsA.front().second.size() * groupsB.front().second.size()));
        countWithCache(groupsA, groupsB, boardMask, completions, cache, counts, statistics);
    } else {
        countWithoutCache(groupsA, groupsB, completions, counts, statistics);
    }
    addWeighted(groupsA, groupsB, counts, 0, 1, result);
    return result;
}

}  // namespace backend::intensiveCalculations
