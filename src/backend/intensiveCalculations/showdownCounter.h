#pragma once

// Exact counting of showdowns over the completions of a board, shared by the enumeration roads.
//
// Counts are integers: wins per seat, and tie shares in units of 1/2520 (the least common
// multiple of 2 to 10), so a hand combination's counts are exact whatever the number of players.

#include <array>
#include <cassert>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityResults.h"
#include "backend/intensiveCalculations/evaluator.h"

namespace backend::intensiveCalculations::detail {

inline constexpr std::size_t kMaxSeats = kMaxPlayers;
inline constexpr std::uint64_t kShareUnit = 2520;

struct ShowdownCounts {
    std::uint64_t total = 0;
    std::array<std::uint64_t, kMaxSeats> wins{};
    std::array<std::uint64_t, kMaxSeats> tieUnits{};

    void clear() { *this = ShowdownCounts{}; }

    // Counts of two seats from their wins and the tied showdowns.
    static ShowdownCounts headsUp(std::uint64_t winsA, std::uint64_t winsB, std::uint64_t ties) {
        ShowdownCounts counts;
        counts.wins[0] = winsA;
        counts.wins[1] = winsB;
        counts.tieUnits[0] = counts.tieUnits[1] = ties * (kShareUnit / 2);
        counts.total = winsA + winsB + ties;
        return counts;
    }

    ShowdownCounts& operator+=(const ShowdownCounts& other) {
        total += other.total;
        for (std::size_t s = 0; s < kMaxSeats; ++s) {
            wins[s] += other.wins[s];
            tieUnits[s] += other.tieUnits[s];
        }
        return *this;
    }

    // Adds one showdown of n strengths (larger wins, equal splits).
    template <typename Strength>
    void score(const Strength* strengths, std::size_t n) {
        // Tie shares divide kShareUnit by at most kMaxSeats holders.
        assert(n >= 1 && n <= kMaxSeats);
        Strength best = 0;
        int holders = 0;
        std::size_t bestSeat = 0;
        for (std::size_t s = 0; s < n; ++s) {
            if (strengths[s] > best) {
                best = strengths[s];
                holders = 1;
                bestSeat = s;
            } else if (strengths[s] == best) {
                ++holders;
            }
        }
        ++total;
        if (holders == 1) {
            ++wins[bestSeat];
            return;
        }
        const std::uint64_t share = kShareUnit / static_cast<std::uint64_t>(holders);
        for (std::size_t s = 0; s < n; ++s)
            if (strengths[s] == best) tieUnits[s] += share;
    }

    // Adds showdown counters indexed by the set of best seats (bit s for seat s) of n seats.
    void addBySet(const std::uint64_t* bySet, std::size_t n) {
        for (std::size_t set = 1; set < (std::size_t{1} << n); ++set) {
            const std::uint64_t count = bySet[set];
            if (count == 0) continue;
            total += count;
            const auto holders = static_cast<std::uint64_t>(__builtin_popcountll(set));
            for (std::size_t s = 0; s < n; ++s) {
                if (!(set >> s & 1)) continue;
                if (holders == 1)
                    wins[s] += count;
                else
                    tieUnits[s] += count * (kShareUnit / holders);
            }
        }
    }

    // Adds the counts, times w, to the result; seat s is position positions[s].
    void addTo(MultiEquityEvaluation& result, const std::size_t* positions, std::size_t n,
               double w) const;
    // Writes the counts into the result (for running totals).
    void writeTo(MultiEquityEvaluation& result, const std::size_t* positions, std::size_t n) const;
};

// Suit permutations (new suit of each old suit) that map both masks onto themselves.
std::vector<std::array<int, 4>> suitStabilizer(CardMask board, CardMask dead);

constexpr CardMask permuteSuits(CardMask cards, const std::array<int, 4>& to) {
    CardMask result = 0;
    for (int s = 0; s < 4; ++s)
        result |= static_cast<CardMask>(suitField(cards, s)) << (13 * to[s]);
    return result;
}

// Counts the showdowns of hand combinations over the completions of one board, sharing the work
// between combinations that are alike up to a relabelling of suits that keeps the board and the
// dead cards, and, where the completions are few (flop and later), evaluating every hand once
// per completion.
class ShowdownCounter {
public:
    ShowdownCounter(CardMask board, CardMask dead);

    // False when the board holds more than five cards.
    bool possible() const { return cardsToAdd_ >= 0; }
    // True from the flop on: every completion is listed and each hand's strengths are kept.
    bool tabulated() const { return tabulate_; }
    const std::vector<CardMask>& completions() const { return completionMasks_; }
    // Tabulated boards only: a hand's strength on each completion, 0 where the completion holds
    // one of its cards.
    const std::vector<std::uint32_t>& strengthsOf(CardMask hand);

    // Counts of one combination of pairwise disjoint hands that avoid the board and the dead
    // cards, over every completion. The reference stays valid until the next call.
    const ShowdownCounts& count(const CardMask* hands, std::size_t n);

private:
    struct TupleKey {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool operator==(const TupleKey& o) const { return low == o.low && high == o.high; }
    };
    struct TupleKeyHash {
        std::size_t operator()(const TupleKey& k) const noexcept {
            return static_cast<std::size_t>((k.low * 0x9E3779B97F4A7C15ull) ^
                                            (k.high + (k.low >> 29)));
        }
    };

    static TupleKey keyOf(const CardMask* hands, std::size_t n);
    ShowdownCounts compute(const CardMask* hands, std::size_t n);
    ShowdownCounts computeTabulated(const CardMask* hands, std::size_t n);
    ShowdownCounts computeDirect(const CardMask* hands, std::size_t n);
    // Counts over the completions by their added ranks (from three added cards on); false when
    // the flushes that are possible make it no faster.
    bool countByRanks(const CardMask* hands, std::size_t n, CardMask freeCards,
                      ShowdownCounts& counts) const;

    CardMask board_;
    CardMask dead_;
    int cardsToAdd_ = 0;
    std::vector<std::array<int, 4>> stabilizer_;
    bool tabulate_ = false;
    std::vector<CardMask> completionMasks_;
    std::vector<std::uint64_t> completionPacked_;
    std::vector<std::vector<std::uint32_t>> strengths_;
    std::unordered_map<TupleKey, ShowdownCounts, TupleKeyHash> cache_;
    ShowdownCounts scratch_;
};

}  // namespace backend::intensiveCalculations::detail
