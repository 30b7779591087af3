#include "backend/intensiveCalculations/showdownCounter.h"

#include <algorithm>
#include <cassert>

#include "backend/intensiveCalculations/boardEnumeration.h"

namespace backend::intensiveCalculations::detail {

void ShowdownCounts::addTo(MultiEquityEvaluation& result, const std::size_t* positions,
                           std::size_t n, double w) const {
    assert(n <= kMaxSeats);
    if (total == 0) return;
    result.total += static_cast<double>(total) * w;
    for (std::size_t s = 0; s < n; ++s) {
        result.wins[positions[s]] += static_cast<double>(wins[s]) * w;
        result.ties[positions[s]] +=
            static_cast<double>(tieUnits[s]) / static_cast<double>(kShareUnit) * w;
    }
}

void ShowdownCounts::writeTo(MultiEquityEvaluation& result, const std::size_t* positions,
                             std::size_t n) const {
    assert(n <= kMaxSeats);
    result.total = static_cast<double>(total);
    for (std::size_t s = 0; s < n; ++s) {
        result.wins[positions[s]] = static_cast<double>(wins[s]);
        result.ties[positions[s]] =
            static_cast<double>(tieUnits[s]) / static_cast<double>(kShareUnit);
    }
}

std::vector<std::array<int, 4>> suitStabilizer(CardMask board, CardMask dead) {
    std::vector<std::array<int, 4>> group;
    std::array<int, 4> to = {0, 1, 2, 3};
    do {
        if (permuteSuits(board, to) == board && permuteSuits(dead, to) == dead) group.push_back(to);
    } while (std::next_permutation(to.begin(), to.end()));
    return group;
}

ShowdownCounter::ShowdownCounter(CardMask board, CardMask dead)
    : board_(board), dead_(dead), stabilizer_(suitStabilizer(board, dead)) {
    cardsToAdd_ = 5 - __builtin_popcountll(board);
    if (cardsToAdd_ < 0) return;
    // From the flop on, every hand is evaluated once per completion and kept.
    tabulate_ = cardsToAdd_ <= 2;
    if (tabulate_) {
        forEachCompletion(board, kAllCardsMask & ~(board | dead), cardsToAdd_,
                          [&](CardMask m, std::uint64_t packed) {
                              completionMasks_.push_back(m);
                              completionPacked_.push_back(packed);
                          });
        strengths_.resize(kNumberOfHands);
    }
}

ShowdownCounter::TupleKey ShowdownCounter::keyOf(const CardMask* hands, std::size_t n) {
    TupleKey key;
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::uint64_t>(convertBoardTypeToBinaryHand(hands[i]));
        if (i < 5)
            key.low |= index << (11 * i);
        else
            key.high |= index << (11 * (i - 5));
    }
    return key;
}

const ShowdownCounts& ShowdownCounter::count(const CardMask* hands, std::size_t n) {
    if (stabilizer_.size() > 1) {
        CardMask canonical[kMaxSeats];
        CardMask candidate[kMaxSeats];
        std::copy(hands, hands + n, canonical);
        for (const auto& to : stabilizer_) {
            for (std::size_t i = 0; i < n; ++i) candidate[i] = permuteSuits(hands[i], to);
            if (std::lexicographical_compare(candidate, candidate + n, canonical, canonical + n))
                std::copy(candidate, candidate + n, canonical);
        }
        const TupleKey key = keyOf(canonical, n);
        const auto found = cache_.find(key);
        if (found != cache_.end()) return found->second;
        return cache_.emplace(key, compute(hands, n)).first->second;
    }
    scratch_ = compute(hands, n);
    return scratch_;
}

ShowdownCounts ShowdownCounter::compute(const CardMask* hands, std::size_t n) {
    return tabulate_ ? computeTabulated(hands, n) : computeDirect(hands, n);
}

// Strengths of one hand on every completion, 0 where the completion holds one of its cards.
const std::vector<std::uint32_t>& ShowdownCounter::strengthsOf(CardMask hand) {
    auto& row = strengths_[static_cast<std::size_t>(convertBoardTypeToBinaryHand(hand))];
    if (row.empty() && !completionMasks_.empty()) {
        row.resize(completionMasks_.size());
        const std::uint64_t packed = packCards(hand);
        for (std::size_t b = 0; b < completionMasks_.size(); ++b) {
            const CardMask completion = completionMasks_[b];
            row[b] = (completion & hand) ? 0
                                         : evaluateSevenPackedCompressed(
                                               completion | hand, completionPacked_[b] + packed);
        }
    }
    return row;
}

ShowdownCounts ShowdownCounter::computeTabulated(const CardMask* hands, std::size_t n) {
    ShowdownCounts counts;
    const std::size_t boards = completionMasks_.size();
    if (n == 2) {
        const std::uint32_t* a = strengthsOf(hands[0]).data();
        const std::uint32_t* b = strengthsOf(hands[1]).data();
        std::uint64_t winsA = 0, winsB = 0, ties = 0;
        for (std::size_t i = 0; i < boards; ++i) {
            const std::uint32_t x = a[i], y = b[i];
            if (x == 0 || y == 0) continue;
            winsA += x > y;
            winsB += y > x;
            ties += x == y;
        }
        return ShowdownCounts::headsUp(winsA, winsB, ties);
    }
    if (n == 3) {
        const std::uint32_t* a = strengthsOf(hands[0]).data();
        const std::uint32_t* b = strengthsOf(hands[1]).data();
        const std::uint32_t* c = strengthsOf(hands[2]).data();
        // Outcome counters indexed by the set of players holding the best strength; set 0
        // collects the completions that hold a card of one of the hands.
        std::uint64_t outcomes[8] = {};
        for (std::size_t i = 0; i < boards; ++i) {
            const std::uint32_t x = a[i], y = b[i], z = c[i];
            const std::uint32_t best = std::max(x, std::max(y, z));
            const unsigned set = (x == best) | (y == best) << 1 | (z == best) << 2;
            const unsigned blocked = (x == 0) | (y == 0) | (z == 0);
            ++outcomes[blocked ? 0 : set];
        }
        counts.addBySet(outcomes, 3);
        return counts;
    }
    const std::uint32_t* rows[kMaxSeats];
    for (std::size_t p = 0; p < n; ++p) rows[p] = strengthsOf(hands[p]).data();
    std::uint32_t strengths[kMaxSeats];
    for (std::size_t i = 0; i < boards; ++i) {
        bool blocked = false;
        for (std::size_t p = 0; p < n; ++p) {
            strengths[p] = rows[p][i];
            blocked = blocked || strengths[p] == 0;
        }
        if (!blocked) counts.score(strengths, n);
    }
    return counts;
}

namespace {

constexpr std::uint64_t choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::uint64_t r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return r;
}

constexpr std::uint32_t kRankKeys[13] = {
    rankKey(0), rankKey(1), rankKey(2), rankKey(3),  rankKey(4),  rankKey(5), rankKey(6),
    rankKey(7), rankKey(8), rankKey(9), rankKey(10), rankKey(11), rankKey(12)};

// Calls visit(key, ways) for every multiset of `left` ranks from `rank` on that the free cards
// can supply: key the sum of their rank keys added to `key`, ways the number of card sets with
// those ranks.
template <typename Visit>
void forEachRankMultiset(const int* available, int rank, int left, std::uint32_t key,
                         std::uint64_t ways, Visit& visit) {
    if (left == 0) {
        visit(key, ways);
        return;
    }
    if (rank == 13) return;
    for (int c = 0; c <= left && c <= available[rank]; ++c) {
        forEachRankMultiset(available, rank + 1, left - c,
                            key + static_cast<std::uint32_t>(c) * kRankKeys[rank],
                            ways * choose(available[rank], c), visit);
    }
}

}  // namespace

// Far from the river, most completions give nobody a flush, and then every strength depends on
// the ranks alone. So the showdowns are counted once per multiset of added ranks, times the
// number of completions with those ranks, as if no flush were possible; then the completions on
// which a flush is possible for some hand (some suit holding enough cards for it) are listed and
// each one's count moved from its rank-only outcome to its true one. No completion allows flushes
// in two suits: with b board cards, k = 5 - b added and at most two suited cards in a hand, a
// flush in suit s takes at least 3 - b_s added cards of it, two suits at least 6 - b = k + 1.
bool ShowdownCounter::countByRanks(const CardMask* hands, std::size_t n, CardMask freeCards,
                                   ShowdownCounts& counts) const {
    const int k = cardsToAdd_;
    assert(k >= 3 && k <= 5);
    int need[4];
    int freeInSuit[4];
    std::uint64_t flushCompletions = 0;
    const int freeTotal = __builtin_popcountll(freeCards);
    for (int s = 0; s < 4; ++s) {
        int most = 0;
        for (std::size_t p = 0; p < n; ++p)
            most = std::max(most, __builtin_popcount(suitField(hands[p], s)));
        need[s] = 5 - __builtin_popcount(suitField(board_, s)) - most;
        freeInSuit[s] = __builtin_popcount(suitField(freeCards, s));
        for (int j = std::max(need[s], 0); j <= k; ++j)
            flushCompletions += choose(freeInSuit[s], j) * choose(freeTotal - freeInSuit[s], k - j);
    }
    // Each listed completion costs about two plain ones: not worth it when they are many.
    if (2 * flushCompletions > choose(freeTotal, k)) return false;

    std::uint32_t handKeys[kMaxSeats];
    std::uint64_t packed[kMaxSeats];
    for (std::size_t p = 0; p < n; ++p) {
        packed[p] = packCards(hands[p]);
        handKeys[p] = static_cast<std::uint32_t>(packed[p]);
    }
    int available[13];
    for (int r = 0; r < 13; ++r) {
        available[r] = 0;
        for (int s = 0; s < 4; ++s)
            available[r] += static_cast<int>((freeCards >> (13 * s + r)) & 1);
    }
    // Counts by the set of hands holding the best strength (bit p for hand p), modulo 2^64.
    std::vector<std::uint64_t> outcomes(std::size_t{1} << n, 0);
    const auto bestSet = [n](const std::uint32_t* strengths) {
        std::uint32_t best = 0;
        for (std::size_t p = 0; p < n; ++p) best = std::max(best, strengths[p]);
        std::size_t set = 0;
        for (std::size_t p = 0; p < n; ++p)
            set |= static_cast<std::size_t>(strengths[p] == best) << p;
        return set;
    };
    const std::uint32_t boardKey = static_cast<std::uint32_t>(packCards(board_));
    std::uint32_t strengths[kMaxSeats];
    auto byRanks = [&](std::uint32_t key, std::uint64_t ways) {
        for (std::size_t p = 0; p < n; ++p)
            strengths[p] = evaluateRanksCompressed(key + handKeys[p]);
        outcomes[bestSet(strengths)] += ways;
    };
    forEachRankMultiset(available, 0, k, boardKey, 1, byRanks);

    std::uint32_t rankOnly[kMaxSeats];
    const auto correct = [&](CardMask full, std::uint64_t fullPacked) {
        bool differs = false;
        for (std::size_t p = 0; p < n; ++p) {
            const std::uint64_t cards = fullPacked + packed[p];
            const std::uint32_t ranks = evaluateRanksCompressed(static_cast<std::uint32_t>(cards));
            const std::uint64_t biased = cards + kSuitCounterBias;
            rankOnly[p] = ranks;
            strengths[p] =
                (biased & kFlushTest) ? flushStrengthCompressed(full | hands[p], biased) : ranks;
            differs = differs || strengths[p] != ranks;
        }
        if (!differs) return;
        ++outcomes[bestSet(strengths)];
        --outcomes[bestSet(rankOnly)];
    };
    for (int s = 0; s < 4; ++s) {
        if (need[s] > k) continue;
        const CardMask suitMask = static_cast<CardMask>(0x1FFF) << (13 * s);
        const CardMask inSuit = freeCards & suitMask;
        for (int j = std::max(need[s], 0); j <= k; ++j) {
            forEachCompletion(0, inSuit, j, [&](CardMask chosen, std::uint64_t) {
                forEachCompletion(board_ | chosen, freeCards & ~suitMask, k - j, correct);
            });
        }
    }
    counts.addBySet(outcomes.data(), n);
    return true;
}

ShowdownCounts ShowdownCounter::computeDirect(const CardMask* hands, std::size_t n) {
    ShowdownCounts counts;
    CardMask used = 0;
    std::uint64_t packed[kMaxSeats];
    for (std::size_t p = 0; p < n; ++p) {
        used |= hands[p];
        packed[p] = packCards(hands[p]);
    }
    const CardMask freeCards = kAllCardsMask & ~(board_ | dead_ | used);
    if (countByRanks(hands, n, freeCards, counts)) return counts;
    if (n == 2) {
        std::uint64_t winsA = 0, winsB = 0, ties = 0;
        const CardMask a = hands[0], b = hands[1];
        const std::uint64_t pa = packed[0], pb = packed[1];
        forEachCompletion(board_, freeCards, cardsToAdd_, [&](CardMask full, std::uint64_t fp) {
            const std::uint32_t sa = evaluateSevenPackedCompressed(full | a, fp + pa);
            const std::uint32_t sb = evaluateSevenPackedCompressed(full | b, fp + pb);
            winsA += sa > sb;
            winsB += sb > sa;
            ties += sa == sb;
        });
        return ShowdownCounts::headsUp(winsA, winsB, ties);
    }
    if (n == 3) {
        // Outcome counters: indexed by the set of players holding the best strength.
        std::uint64_t outcomes[8] = {};
        const CardMask a = hands[0], b = hands[1], c = hands[2];
        const std::uint64_t pa = packed[0], pb = packed[1], pc = packed[2];
        forEachCompletion(board_, freeCards, cardsToAdd_, [&](CardMask full, std::uint64_t fp) {
            const std::uint32_t sa = evaluateSevenPackedCompressed(full | a, fp + pa);
            const std::uint32_t sb = evaluateSevenPackedCompressed(full | b, fp + pb);
            const std::uint32_t sc = evaluateSevenPackedCompressed(full | c, fp + pc);
            const std::uint32_t best = std::max(sa, std::max(sb, sc));
            ++outcomes[(sa == best) | (sb == best) << 1 | (sc == best) << 2];
        });
        counts.addBySet(outcomes, 3);
        return counts;
    }
    forEachCompletion(board_, freeCards, cardsToAdd_, [&](CardMask full, std::uint64_t fp) {
        std::uint32_t strengths[kMaxSeats];
        for (std::size_t p = 0; p < n; ++p)
            strengths[p] = evaluateSevenPackedCompressed(full | hands[p], fp + packed[p]);
        counts.score(strengths, n);
    });
    return counts;
}

}  // namespace backend::intensiveCalculations::detail
