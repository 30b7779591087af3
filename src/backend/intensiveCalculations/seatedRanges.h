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

// One seated position's distinct dealable hands, by ascending hand index.
struct SeatHands {
    std::size_t position = 0;
    bool possible = false;        // some group holds a dealable hand (whatever its weight)
    std::vector<CardMask> hands;  // ascending hand index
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

// Drops the hands of weight 0 of every seat (they count nothing in a weighted sum).
void dropZeroWeights(SeatedRanges& seated);

}  // namespace backend::intensiveCalculations
