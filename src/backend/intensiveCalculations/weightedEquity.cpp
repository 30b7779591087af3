#include "backend/intensiveCalculations/weightedEquity.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "backend/intensiveCalculations/boardEnumeration.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"
#include "backend/intensiveCalculations/suitRules/headsUpFlopEquity.h"
#include "backend/range/rangeStringOperations.h"

namespace backend::intensiveCalculations {

// ----- Preparation functions -----

UsedPlayerIndices determineUsedPlayerIndices(const WeightedRanges& ranges) {
    UsedPlayerIndices used;
    for (std::size_t p = 0; p < ranges.size() && p < kMaxPlayers; ++p) {
        if (!ranges[p].empty()) used.indices[used.count++] = p;
    }
    return used;
}

std::vector<bool> getEmptyRanges(const WeightedRanges& ranges) {
    std::vector<bool> empty(ranges.size(), true);
    for (std::size_t p = 0; p < ranges.size(); ++p)
        for (const auto& group : ranges[p])
            if (!group.hands.empty()) empty[p] = false;
    return empty;
}

void condenseWeightedPlayerHands(const WeightedRanges& ranges, WeightedRanges& condensed,
                                 std::vector<bool>& flags) {
    flags.assign(ranges.size(), true);
    for (std::size_t p = 0; p < ranges.size(); ++p) {
        const auto& range = ranges[p];
        if (range.size() >= 2 || (range.size() == 1 && !range[0].hands.empty())) {
            condensed.push_back(range);
            flags[p] = false;
        }
    }
}

MultiEquityEvaluation vaporizeCondensedResults(const MultiEquityEvaluation& condensed,
                                               const std::vector<bool>& flags) {
    MultiEquityEvaluation result{};
    result.total = condensed.total;
    std::size_t next = 0;
    for (std::size_t p = 0; p < flags.size() && p < kMaxPlayers; ++p) {
        if (flags[p]) continue;
        if (next >= kMaxPlayers) break;
        result.wins[p] = condensed.wins[next];
        result.ties[p] = condensed.ties[next];
        ++next;
    }
    return result;
}

std::vector<std::vector<CardMask>> wrapHands(const std::vector<CardMask>& hands) {
    std::vector<std::vector<CardMask>> wrapped;
    wrapped.reserve(hands.size());
    for (const CardMask hand : hands) wrapped.push_back({hand});
    return wrapped;
}

int highcardHeight(unsigned rank) {
    if (rank == 0 || (rank & (rank - 1)) != 0) return 0;
    const int k = __builtin_ctz(rank);
    return k <= 12 ? 13 - k : 0;
}

int integerLog2(std::uint64_t value) { return value == 0 ? -1 : 63 - __builtin_clzll(value); }

std::uint64_t getBoardMinusSpecificBit(std::uint64_t board, int n) {
    if (n < 1) n = 1;
    std::uint64_t rest = board;
    for (int i = 1; rest != 0; ++i) {
        const std::uint64_t highest = std::uint64_t{1} << integerLog2(rest);
        if (i == n) return board & ~highest;
        rest &= ~highest;
    }
    return board;
}

std::uint64_t getBoardMinusTwoSpecificBits(std::uint64_t board, int i, int j) {
    const std::uint64_t first = getBoardMinusSpecificBit(board, i);
    return getBoardMinusSpecificBit(first, j > i ? j - 1 : j);
}

namespace detail {

std::vector<std::array<int, 4>> suitStabilizer(CardMask board, CardMask dead) {
    std::vector<std::array<int, 4>> group;
    std::array<int, 4> to = {0, 1, 2, 3};
    do {
        if (permuteSuits(board, to) == board && permuteSuits(dead, to) == dead) group.push_back(to);
    } while (std::next_permutation(to.begin(), to.end()));
    return group;
}

namespace {

// Tie shares are counted in units of 1/2520, the least common multiple of 2 to 10, so that the
// counts of a hand combination stay exact integers.
constexpr std::uint64_t kShareUnit = 2520;

struct Counts {
    std::uint64_t total = 0;
    std::array<std::uint64_t, kMaxPlayers> wins{};
    std::array<std::uint64_t, kMaxPlayers> tieUnits{};
};

struct TupleKey {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const TupleKey& o) const { return low == o.low && high == o.high; }
};

struct TupleKeyHash {
    std::size_t operator()(const TupleKey& k) const noexcept {
        return static_cast<std::size_t>((k.low * 0x9E3779B97F4A7C15ull) ^ (k.high + (k.low >> 29)));
    }
};

TupleKey keyOf(const CardMask* hands, std::size_t n) {
    TupleKey key;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t index = static_cast<std::uint64_t>(convertBoardTypeToBinaryHand(hands[i]));
        if (i < 5) key.low |= index << (11 * i);
        else key.high |= index << (11 * (i - 5));
    }
    return key;
}

// Counts the showdowns of hand combinations over the completions of one board, sharing the work
// between combinations that are alike up to a relabelling of suits, and, where the completions
// are few, evaluating every hand once per completion.
class ShowdownCounter {
public:
    ShowdownCounter(CardMask board, CardMask dead)
        : board_(board), dead_(dead), stabilizer_(suitStabilizer(board, dead)) {
        cardsToAdd_ = 5 - __builtin_popcountll(board);
        if (cardsToAdd_ < 0) return;
        const CardMask freeCards = kAllCardsMask & ~(board | dead);
        int freeCount = __builtin_popcountll(freeCards);
        // Completion counts up to the river from a flop stay small enough to tabulate.
        std::uint64_t completionCount = 1;
        for (int i = 0; i < cardsToAdd_; ++i) completionCount = completionCount * (freeCount - i) / (i + 1);
        tabulate_ = cardsToAdd_ <= 2;
        if (tabulate_) {
            completions_.reserve(static_cast<std::size_t>(completionCount));
            forEachCompletion(board, freeCards, cardsToAdd_, [&](CardMask m, std::uint64_t packed) {
                completions_.push_back({m, packed});
            });
            strengths_.resize(kNumberOfHands);
        }
    }

    bool possible() const { return cardsToAdd_ >= 0; }

    // Counts of one combination of pairwise disjoint hands that avoid the board and dead cards.
    const Counts& count(const CardMask* hands, std::size_t n) {
        if (stabilizer_.size() > 1) {
            CardMask canonical[kMaxPlayers];
            CardMask candidate[kMaxPlayers];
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

private:
    struct Completion {
        CardMask mask;
        std::uint64_t packed;
    };

    Counts compute(const CardMask* hands, std::size_t n) {
        return tabulate_ ? computeTabulated(hands, n) : computeDirect(hands, n);
    }

    // Strengths of one hand on every completion, 0 where the completion holds one of its cards.
    const std::vector<std::uint32_t>& strengthsOf(CardMask hand) {
        auto& row = strengths_[static_cast<std::size_t>(convertBoardTypeToBinaryHand(hand))];
        if (row.empty() && !completions_.empty()) {
            row.resize(completions_.size());
            const std::uint64_t packed = packCards(hand);
            for (std::size_t b = 0; b < completions_.size(); ++b) {
                const Completion& c = completions_[b];
                row[b] = (c.mask & hand) ? 0
                                         : evaluateSevenPackedCompressed(c.mask | hand,
                                                                         c.packed + packed);
            }
        }
        return row;
    }

    Counts computeTabulated(const CardMask* hands, std::size_t n) {
        Counts counts;
        const std::size_t boards = completions_.size();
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
            counts.wins[0] = winsA;
            counts.wins[1] = winsB;
            counts.tieUnits[0] = counts.tieUnits[1] = ties * (kShareUnit / 2);
            counts.total = winsA + winsB + ties;
            return counts;
        }
        const std::uint32_t* rows[kMaxPlayers];
        for (std::size_t p = 0; p < n; ++p) rows[p] = strengthsOf(hands[p]).data();
        for (std::size_t i = 0; i < boards; ++i) {
            std::uint32_t best = 0;
            std::uint32_t lowest = ~0u;
            int holders = 0;
            std::size_t bestSeat = 0;
            for (std::size_t p = 0; p < n; ++p) {
                const std::uint32_t v = rows[p][i];
                lowest = std::min(lowest, v);
                if (v > best) {
                    best = v;
                    holders = 1;
                    bestSeat = p;
                } else if (v == best) {
                    ++holders;
                }
            }
            if (lowest == 0) continue;
            ++counts.total;
            if (holders == 1) {
                ++counts.wins[bestSeat];
                continue;
            }
            const std::uint64_t share = kShareUnit / holders;
            for (std::size_t p = 0; p < n; ++p)
                if (rows[p][i] == best) counts.tieUnits[p] += share;
        }
        return counts;
    }

    Counts computeDirect(const CardMask* hands, std::size_t n) {
        Counts counts;
        CardMask used = 0;
        std::uint64_t packed[kMaxPlayers];
        for (std::size_t p = 0; p < n; ++p) {
            used |= hands[p];
            packed[p] = packCards(hands[p]);
        }
        const CardMask freeCards = kAllCardsMask & ~(board_ | dead_ | used);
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
            counts.wins[0] = winsA;
            counts.wins[1] = winsB;
            counts.tieUnits[0] = counts.tieUnits[1] = ties * (kShareUnit / 2);
            counts.total = winsA + winsB + ties;
            return counts;
        }
        if (n == 3) {
            // Outcome counters: a single winner 0 to 2, or the set of tied players.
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
            for (unsigned set = 1; set < 8; ++set) {
                const std::uint64_t count = outcomes[set];
                counts.total += count;
                const int holders = __builtin_popcount(set);
                for (std::size_t p = 0; p < 3; ++p) {
                    if (!(set >> p & 1)) continue;
                    if (holders == 1) counts.wins[p] += count;
                    else counts.tieUnits[p] += count * (kShareUnit / holders);
                }
            }
            return counts;
        }
        forEachCompletion(board_, freeCards, cardsToAdd_, [&](CardMask full, std::uint64_t fp) {
            std::uint32_t strengths[kMaxPlayers];
            std::uint32_t best = 0;
            int holders = 0;
            std::size_t bestSeat = 0;
            for (std::size_t p = 0; p < n; ++p) {
                const std::uint32_t v = evaluateSevenPackedCompressed(full | hands[p], fp + packed[p]);
                strengths[p] = v;
                if (v > best) {
                    best = v;
                    holders = 1;
                    bestSeat = p;
                } else if (v == best) {
                    ++holders;
                }
            }
            ++counts.total;
            if (holders == 1) {
                ++counts.wins[bestSeat];
                return;
            }
            const std::uint64_t share = kShareUnit / holders;
            for (std::size_t p = 0; p < n; ++p)
                if (strengths[p] == best) counts.tieUnits[p] += share;
        });
        return counts;
    }

    CardMask board_;
    CardMask dead_;
    int cardsToAdd_ = 0;
    std::vector<std::array<int, 4>> stabilizer_;
    bool tabulate_ = false;
    std::vector<Completion> completions_;
    std::vector<std::vector<std::uint32_t>> strengths_;
    std::unordered_map<TupleKey, Counts, TupleKeyHash> cache_;
    Counts scratch_;
};

void addCounts(const Counts& counts, const std::vector<std::size_t>& seats, double w,
               MultiEquityEvaluation& result) {
    if (counts.total == 0) return;
    result.total += static_cast<double>(counts.total) * w;
    for (std::size_t s = 0; s < seats.size(); ++s) {
        result.wins[seats[s]] += static_cast<double>(counts.wins[s]) * w;
        result.ties[seats[s]] +=
            static_cast<double>(counts.tieUnits[s]) / static_cast<double>(kShareUnit) * w;
    }
}

}  // namespace

MultiEquityEvaluation enumerateWeightedEquity(const WeightedRanges& ranges, CardMask board,
                                              CardMask dead, std::atomic<bool>& abort) {
    MultiEquityEvaluation result{};
    const std::size_t positions = std::min(ranges.size(), kMaxPlayers);
    ShowdownCounter counter(board, dead);
    if (!counter.possible()) return result;
    const CardMask excluded = board | dead;

    // Candidate hands of every group: class combinations and explicit hands that touch the board
    // or a dead card are left out, and so is an explicit hand naming one card twice.
    std::vector<std::vector<std::vector<CardMask>>> candidates(positions);
    std::vector<bool> possible(positions, false);
    std::vector<std::size_t> grouped;
    for (std::size_t p = 0; p < positions; ++p) {
        for (const auto& group : ranges[p]) {
            std::vector<CardMask> hands = getCardsInOne(group.hands, excluded);
            hands.erase(std::remove_if(hands.begin(), hands.end(),
                                       [&](CardMask h) { return (h & excluded) != 0; }),
                        hands.end());
            possible[p] = possible[p] || !hands.empty();
            candidates[p].push_back(std::move(hands));
        }
        if (!ranges[p].empty()) grouped.push_back(p);
    }
    std::vector<std::size_t> seats;
    for (std::size_t p = 0; p < positions; ++p)
        if (possible[p]) seats.push_back(p);
    if (seats.size() < 2) return result;

    std::vector<std::size_t> groupOf(positions, 0);
    std::vector<const std::vector<CardMask>*> lists(seats.size());
    std::vector<std::size_t> pick(seats.size());
    CardMask tuple[kMaxPlayers];
    bool stopped = false;
    while (!stopped) {
        if (abort.load(std::memory_order_relaxed)) break;
        double w = 1.0;
        for (const std::size_t p : grouped) w *= ranges[p][groupOf[p]].weight / 1000.0;
        // A player who has possible hands, but none in this group, makes the combination
        // impossible: it counts nothing.
        bool feasible = true;
        for (std::size_t s = 0; s < seats.size(); ++s) {
            lists[s] = &candidates[seats[s]][groupOf[seats[s]]];
            feasible = feasible && !lists[s]->empty();
        }
        if (feasible && w > 0.0) {
            std::fill(pick.begin(), pick.end(), 0);
            const std::size_t n = seats.size();
            while (true) {
                if (abort.load(std::memory_order_relaxed)) {
                    stopped = true;
                    break;
                }
                CardMask used = 0;
                bool disjoint = true;
                for (std::size_t s = 0; s < n; ++s) {
                    tuple[s] = (*lists[s])[pick[s]];
                    disjoint = disjoint && (used & tuple[s]) == 0;
                    used |= tuple[s];
                }
                if (disjoint) addCounts(counter.count(tuple, n), seats, w, result);
                // Odometer over the hands, the first seat turning fastest.
                std::size_t s = 0;
                while (s < n && ++pick[s] == lists[s]->size()) pick[s++] = 0;
                if (s == n) break;
            }
        }
        // Odometer over the groups, position 0 turning fastest.
        std::size_t k = 0;
        while (k < grouped.size() && ++groupOf[grouped[k]] == ranges[grouped[k]].size())
            groupOf[grouped[k++]] = 0;
        if (k == grouped.size()) break;
    }
    return result;
}

MultiEquityEvaluation preflopHeadsUpEquity(const WeightedRanges& ranges, std::size_t a,
                                           std::size_t b) {
    MultiEquityEvaluation result{};
    const auto explode = [](const std::string& text) {
        std::vector<std::string> hands;
        const std::string exploded = range::rangeStringOperations::explodeTechnicalHands(text);
        std::size_t start = 0;
        while (start < exploded.size()) {
            std::size_t end = exploded.find(',', start);
            if (end == std::string::npos) end = exploded.size();
            if (end > start) hands.push_back(exploded.substr(start, end - start));
            start = end + 1;
        }
        return hands;
    };
    for (const auto& groupA : ranges[a]) {
        if (groupA.hands.empty()) continue;
        const std::vector<std::string> handsA = explode(groupA.hands);
        for (const auto& groupB : ranges[b]) {
            if (groupB.hands.empty()) continue;
            const std::vector<std::string> handsB = explode(groupB.hands);
            const double w = groupA.weight / 1000.0 * groupB.weight / 1000.0;
            double total = 0, winsA = 0, winsB = 0, ties = 0;
            for (const auto& x : handsA) {
                for (const auto& y : handsB) {
                    const auto r = preflopEquityTables::getWinsSplitsSample(x, y);
                    if (r.samples == 0) continue;
                    total += static_cast<double>(r.samples);
                    winsA += static_cast<double>(r.wins);
                    winsB += static_cast<double>(r.samples - r.wins - r.ties);
                    ties += static_cast<double>(r.ties);
                }
            }
            result.total += total * w;
            result.wins[a] += winsA * w;
            result.wins[b] += winsB * w;
            result.ties[a] += ties / 2.0 * w;
            result.ties[b] += ties / 2.0 * w;
        }
    }
    return result;
}

}  // namespace detail

MultiEquityEvaluation getEquity(WeightedRanges ranges, const std::string board,
                                const std::string dead, std::atomic<bool>& abort) {
    if (ranges.size() > kMaxPlayers) ranges.resize(kMaxPlayers);
    const UsedPlayerIndices used = determineUsedPlayerIndices(ranges);
    if (board.empty() && dead.empty() && used.count == 2) {
        return detail::preflopHeadsUpEquity(ranges, used.indices[0], used.indices[1]);
    }
    if (used.count == 2 && board.size() == 6) {
        return getEquityTwoPlayersOnFlop(ranges, {used.indices[0], used.indices[1]}, board, dead,
                                         abort);
    }
    const CardMask boardMask = createBoard(getCardVectorFromNonSeperatedString(board));
    const CardMask deadMask = createBoard(getCardVectorFromNonSeperatedString(dead));
    return detail::enumerateWeightedEquity(ranges, boardMask, deadMask, abort);
}

}  // namespace backend::intensiveCalculations
