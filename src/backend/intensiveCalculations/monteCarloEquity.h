#pragma once

// Equity by Monte Carlo sampling: runs until the abort flag is set, reporting the running result
// to the interim callable at most every 100 ms, on the calling (worker) thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/samplingSchedule.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace backend::intensiveCalculations {

MultiEquityEvaluation getEquityMonteCarlo(
    WeightedRanges ranges, const std::string board, const std::string dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim);

namespace detail {

// Deals drawn between two reads of the abort flag (and of the report clock): a run counts at
// most this many samples after the flag is set. (The loop checks once per this many deals
// rather than before every sample, unlike the other sampling roads; budgets and reports every n
// samples still fall on exact counts.)
inline constexpr std::uint64_t kMonteCarloCheckStride = 256;

// The same with a fixed seed for the generator (none: seeded from /dev/urandom).
MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    std::optional<std::uint64_t> seed);

// The same on a schedule: seed, budget and reports counted in samples or following a clock.
MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    const SamplingSchedule& schedule);

}  // namespace detail
}  // namespace backend::intensiveCalculations
