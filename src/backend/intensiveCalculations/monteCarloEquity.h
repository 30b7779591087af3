#pragma once

// Equity by Monte Carlo sampling: runs until the abort flag is set, reporting the running result
// to the interim callable at most every 100 ms, on the calling (worker) thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace backend::intensiveCalculations {

MultiEquityEvaluation getEquityMonteCarlo(
    WeightedRanges ranges, const std::string board, const std::string dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim);

namespace detail {

// The same with a fixed seed for the generator (none: seeded from /dev/urandom).
MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    std::optional<std::uint64_t> seed);

}  // namespace detail
}  // namespace backend::intensiveCalculations
