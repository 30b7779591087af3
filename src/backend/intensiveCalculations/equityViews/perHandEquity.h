#pragma once

// Exact showdown counting shared by the equity evolution, the equity graph and the equity
// tables: per hand of every seated player, or per completion of the board. Players are seated by
// the engine's seating rule (seatedRanges.h), as in the weighted equity.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "backend/intensiveCalculations/boardEnumeration.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/intensiveCalculations/monteCarloSampler.h"
#include "backend/intensiveCalculations/seatedRanges.h"
#include "backend/intensiveCalculations/showdownCounter.h"
#include "backend/intensiveCalculations/weakestFirstSweep.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace backend::intensiveCalculations::detail {

// The engine's seating rule (seatedRanges.h), with the hands of weight 0 left out: they count
// nothing in the views' weighted sums.
using intensiveCalculations::SeatedRanges;
using intensiveCalculations::SeatHands;
SeatHands seatHandsOf(const WeightedRanges& ranges, std::size_t position, CardMask excluded);
SeatedRanges seatRanges(const WeightedRanges& ranges, CardMask excluded);

// Ranges for the samplers: positions (at most ten) none of whose hands can be dealt sit out as
// empty lists, as they do on the exact roads.
WeightedRanges samplingRanges(const WeightedRanges& ranges, CardMask excluded);

// Outcome counts of showdowns: wins per seat and tie shares in units of 1/2520.
using TupleCounts = ShowdownCounts;
inline constexpr std::uint64_t kTieUnit = kShareUnit;

// Counts combinations of disjoint hands over every completion of one board to five cards that
// avoids the dead cards and the hands: the engine's showdown counter from the flop on (every hand
// evaluated once per completion); before the flop the completions are enumerated per
// combination, reading the abort flag, and two hands without dead cards are answered by the
// preflop tables.
class TupleCounter {
public:
    TupleCounter(CardMask board, CardMask dead)
        : board_(board), dead_(dead), counter_(board, dead) {}

    bool possible() const { return counter_.possible(); }
    bool tabulated() const { return counter_.tabulated(); }

    // Adds the counts of the hands (pairwise disjoint, off the board and the dead cards) to
    // counts. Returns false, with counts incomplete, when the abort flag was seen set.
    bool count(const CardMask* hands, std::size_t n, TupleCounts& counts,
               const std::atomic<bool>* abort);

    // Tabulated boards only: the completions, and a hand's strength on each (0 where the
    // completion holds one of its cards).
    const std::vector<CardMask>& completions() const { return counter_.completions(); }
    const std::uint32_t* row(CardMask hand) { return counter_.strengthsOf(hand).data(); }

private:
    CardMask board_;
    CardMask dead_;
    ShowdownCounter counter_;
};

// The same without tabulation, for a board used once: two hands before the flop without dead
// cards from the preflop tables, otherwise every completion evaluated.
bool countTupleDirectly(const CardMask* hands, std::size_t n, CardMask board, CardMask dead,
                        TupleCounts& counts, const std::atomic<bool>* abort);

// Heads-up counts of two players, one completion at a time, by the weakest-first sweep
// (weakestFirstSweep.h): for every hand of one player, the weight of the opponent's hands it
// beats and ties with among those that share no card with it.
class HeadsUpSweep {
public:
    HeadsUpSweep(const SeatHands& a, const SeatHands& b);

    // Weighted sums of one completion (weights in thousandths, multiplied): A's wins, the weight
    // of the tied showdowns and the weight of all showdowns.
    struct Sums {
        double winsA = 0;
        double tied = 0;
        double total = 0;
    };
    Sums run(CardMask completion, std::uint64_t packedCompletion, bool perHand);

    // Adds the per-hand sums of every run so far, times scale, to the tables of positions a and
    // b, and the showdowns once to the tables' total.
    void addPerHandTo(EquityTables& tables, double scale) const;

private:
    struct Slot {
        CardMask mask;
        int first, second;  // card bit numbers
        double weightA, weightB;
    };
    std::size_t positionA_, positionB_;
    std::vector<Slot> slots_;
    WeakestFirstSweep<double, 2> sweep_;
    std::vector<double> winsA_, tiedA_, totalA_, winsB_, tiedB_, totalB_;
    double grandTotal_ = 0;
};

// ----- Per-hand roads: add the results of every seated player to tables -----

// Two players before the flop without dead cards: one preflop-table lookup per hand pair.
void headsUpPreflopPerHand(const SeatHands& a, const SeatHands& b, double scale,
                           EquityTables& tables);

// Two players on a flop without dead cards: every hand pair through the suit-isomorphism cache.
// The abort flag, when given, is read once per hand of A.
void headsUpFlopCachePerHand(const SeatHands& a, const SeatHands& b, CardMask flop, double scale,
                             const std::atomic<bool>* abort, EquityTables& tables);

// Two players on any board: the sweep over every completion that avoids the dead cards.
void headsUpSweepPerHand(const SeatHands& a, const SeatHands& b, CardMask board, CardMask dead,
                         double scale, const std::atomic<bool>* abort, EquityTables& tables);

// Any number of players: every combination of hands over every completion.
void multiwayPerHand(const SeatedRanges& seated, CardMask board, CardMask dead,
                     const std::atomic<bool>* abort, EquityTables& tables);

// The exact road for the seated players: the preflop tables or the flop cache for two players
// where they apply (without dead cards), the sweep for two players otherwise, every combination
// for more. Fewer than two seated players count nothing. The preflop tables never read the abort
// flag; the flop cache reads it only when cacheReadsAbort is set.
void exactPerHand(const SeatedRanges& seated, CardMask board, CardMask dead,
                  const std::atomic<bool>* abort, bool cacheReadsAbort, EquityTables& tables);

// Adds one combination's counts, times w, to the tables; seat s holds hands[s] at position
// positions[s].
void addTupleCounts(const TupleCounts& counts, const CardMask* hands, const std::size_t* positions,
                    std::size_t n, double w, EquityTables& tables);

// Calls visit(completion, packed) for every completion of the board to five cards that avoids
// the dead cards, reading the abort flag (when given) before the first and every 64th completion.
// Returns false when it stopped on the flag.
template <typename Visit>
bool forEachFullBoard(CardMask board, CardMask dead, const std::atomic<bool>* abort,
                      Visit&& visit) {
    const int cardsToAdd = 5 - __builtin_popcountll(board);
    if (cardsToAdd < 0) return true;
    bool stopped = false;
    std::uint32_t calls = 0;
    forEachCompletion(
        board, kAllCardsMask & ~(board | dead), cardsToAdd,
        [&](CardMask completion, std::uint64_t packed) {
            if (stopped) return;
            if (abort && (calls++ & 63) == 0 && abort->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            visit(completion, packed);
        });
    return !stopped;
}

}  // namespace backend::intensiveCalculations::detail
