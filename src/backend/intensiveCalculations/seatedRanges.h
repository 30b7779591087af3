#pragma once

// The seating rule of the engine's exact roads: which positions take part in the showdowns,
// holding which hands at which weights.
//
// A position takes part (is seated) when one of its groups holds a hand that can be dealt: two
// cards, none of them on the board or among the dead cards. A player's range is reduced to its
// distinct dealable hands, each with the summed weight of the groups that hold it; weighting a
// showdown by the product of these per-hand weights is the same as walking every combination of
// one group per player and one hand per group. A position with groups but no dealable hand sits
// out; its summed group weights (/ 1000) still scale every counted showdown. Positions without
// groups are empty seats, and positions from kMaxPlayers on are ignored.

#include <cstddef>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations {

// One seated position's distinct dealable hands, in order of first appearance in its groups.
struct SeatHands {
    std::size_t position = 0;
    bool possible = false;        // some group holds a dealable hand (whatever its weight)
    std::vector<CardMask> hands;  // in order of first appearance
    std::vector<double> weights;  // summed group weights in thousandths (0 kept)
};

struct SeatedRanges {
    std::vector<SeatHands> seats;  // positions with a dealable hand, in position order
    double scale = 1.0;            // product of the sitting-out positions' summed weights / 1000
};

// The hands of one group's text that can be dealt: two cards, none of them excluded.
std::vector<CardMask> dealableHands(const std::string& handText, CardMask excluded);

// The dealable hands of one position (empty, not possible, beyond the ranges or kMaxPlayers).
SeatHands seatHandsOf(const WeightedRanges& ranges, std::size_t position, CardMask excluded);

// Seats every position with a dealable hand; excluded holds the board and the dead cards.
SeatedRanges seatRanges(const WeightedRanges& ranges, CardMask excluded);

// Drops the hands of weight 0 of a seat, or of every seat (they count nothing in a weighted sum).
void dropZeroWeights(SeatHands& seat);
void dropZeroWeights(SeatedRanges& seated);

// The most hands a deal search (dealPossible, seatsNotDealtTogether) tries before it gives up.
inline constexpr std::size_t kDealSearchBudget = std::size_t{1} << 20;

// Whether every seat can be dealt one of its hands of positive weight with no card in two hands
// (the board and the dead cards are out already: seatRanges leaves no hand that holds one). A
// search that tries more than kDealSearchBudget hands stops and answers true (not decided).
bool dealPossible(const SeatedRanges& seated);

// The fewest seats that cannot all be dealt together (indices into seated.seats, ascending):
// empty when every seat can be dealt (dealPossible). When the search runs out of budget, every
// seat.
std::vector<std::size_t> seatsNotDealtTogether(const SeatedRanges& seated);

// Calls visit(hands, weight) for every combination of one hand per seat (at least two seats)
// whose hands share no card, hands[s] held by seat s, weight the product of the hands' weights
// (/ 1000) and the scale; the first seat turns fastest. visit returns false to stop the walk.
// Returns false when stopped.
template <typename Visit>
bool forEachSeatedDeal(const SeatedRanges& seated, Visit&& visit) {
    const std::size_t n = seated.seats.size();
    if (n < 2 || n > kMaxPlayers) return true;
    for (const SeatHands& seat : seated.seats)
        if (seat.hands.empty()) return true;
    std::size_t pick[kMaxPlayers] = {};
    CardMask hands[kMaxPlayers];
    while (true) {
        CardMask used = 0;
        bool disjoint = true;
        double weight = seated.scale;
        for (std::size_t s = 0; s < n; ++s) {
            hands[s] = seated.seats[s].hands[pick[s]];
            disjoint = disjoint && (used & hands[s]) == 0;
            used |= hands[s];
            weight *= seated.seats[s].weights[pick[s]] / 1000.0;
        }
        if (disjoint && !visit(static_cast<const CardMask*>(hands), weight)) return false;
        std::size_t s = 0;
        while (s < n && ++pick[s] == seated.seats[s].hands.size()) pick[s++] = 0;
        if (s == n) return true;
    }
}

}  // namespace backend::intensiveCalculations
