#pragma once

// Exact equity of up to ten weighted ranges, and the preparation functions shared by the
// engine's entry points.
//
// Entry convention: one list of weight groups per player position (an empty list is an empty
// seat; positions keep their numbers in every result), then board and dead-card texts, then the
// entry point's options, then the caller's abort flag, which is only read.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations {

struct UsedPlayerIndices {
    int count = 0;
    std::uint64_t indices[kMaxPlayers] = {};
};

// Exact equity: preflop table lookups for two players without board or dead cards, the cached
// heads-up flop enumeration for two players on a flop, complete enumeration otherwise.
MultiEquityEvaluation getEquity(WeightedRanges ranges, const std::string board,
                                const std::string dead, std::atomic<bool>& abort);

UsedPlayerIndices determineUsedPlayerIndices(const WeightedRanges& ranges);
std::vector<bool> getEmptyRanges(const WeightedRanges& ranges);
void condenseWeightedPlayerHands(const WeightedRanges& ranges, WeightedRanges& condensed,
                                 std::vector<bool>& flags);
MultiEquityEvaluation vaporizeCondensedResults(const MultiEquityEvaluation& condensed,
                                               const std::vector<bool>& flags);
std::vector<std::vector<CardMask>> wrapHands(const std::vector<CardMask>& hands);
int highcardHeight(unsigned rank);
int integerLog2(std::uint64_t value);
std::uint64_t getBoardMinusSpecificBit(std::uint64_t board, int n);
std::uint64_t getBoardMinusTwoSpecificBits(std::uint64_t board, int i, int j);

namespace detail {

// The complete-enumeration road, usable by every exact entry point.
MultiEquityEvaluation enumerateWeightedEquity(const WeightedRanges& ranges, CardMask board,
                                              CardMask dead, std::atomic<bool>& abort);

// The preflop road for two positions.
MultiEquityEvaluation preflopHeadsUpEquity(const WeightedRanges& ranges, std::size_t a,
                                           std::size_t b);

}  // namespace detail
}  // namespace backend::intensiveCalculations
