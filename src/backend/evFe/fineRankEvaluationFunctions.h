#pragma once

// Side pots: turns the distribution of finishing orders at a showdown into every position's
// expected share of the pot.

#include <vector>

#include "backend/intensiveCalculations/finishingOrders/finePlayerRanks.h"

namespace backend::evFe::fineRankEvaluationFunctions {

// ranks: the weight of every finishing-order slot, the positions numbered by eligible money,
// most first. eligibleMoney[k]: what position k can win (not growing with k). Returns ten
// numbers, the expected pot share of each position; positions without eligible money, and every
// position when no weight was gathered, get 0.
//
// The best hand wins what it is eligible for, the rest goes to the best hand among the positions
// with more money, and so on down to position 0, which takes what is left.
std::vector<double> getExpectedValuesFromFineRanks(
    const backend::intensiveCalculations::FinePlayerRanks& ranks,
    const std::vector<double>& eligibleMoney);

}  // namespace backend::evFe::fineRankEvaluationFunctions
