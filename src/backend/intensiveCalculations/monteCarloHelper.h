#pragma once

// Weighted draws of hands from players' ranges, shared by every sampling road of the engine and
// by the range model's random pick of a hand.

#include <cstdint>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations::monteCarloHelper {

// Index of the group into which x falls: cumulative[g] <= x < cumulative[g + 1], passing over
// groups without hands (equal neighbouring entries).
std::size_t getWeightGroupByIndex(std::uint64_t x, const std::vector<std::uint64_t>& cumulative);

namespace details {

// Per position: the integer weight of each group (weight x 1000, truncated), each group's hands
// as masks, and the cumulative sampling weights starting at 0.
void createMonteCarloStructures(std::vector<std::vector<int>>& weights,
                                std::vector<std::vector<std::vector<CardMask>>>& groupHands,
                                std::vector<std::vector<std::uint64_t>>& cumulative,
                                const std::vector<std::vector<WeightedHand<double>>>& ranges,
                                unsigned long positions);

// One hand drawn with its group's weight; writes the group's index.
CardMask getRandomHand(const std::vector<std::uint64_t>& cumulative,
                       const std::vector<std::vector<CardMask>>& groupHands,
                       std::mt19937& generator,
                       std::uniform_int_distribution<std::uint64_t>& distribution,
                       unsigned long& group);

}  // namespace details
}  // namespace backend::intensiveCalculations::monteCarloHelper
