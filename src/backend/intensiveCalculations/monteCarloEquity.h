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

// Deals drawn between two reads of the abort flag (and of the report clock): a run counts at
// most this many samples after the flag is set.
inline constexpr std::uint64_t kMonteCarloCheckStride = 256;

// When a run reports and ends, counted in samples where given.
struct MonteCarloSchedule {
    // The run ends by itself after this many counted samples; 0: it runs until aborted.
    std::uint64_t sampleBudget = 0;
    // An interim report after every this many counted samples; 0: reports follow the ticks.
    std::uint64_t reportEvery = 0;
    // The ticks, asked once per check; none: every 100 ms of the steady clock.
    std::function<bool()> tick;
};

// The same with a fixed seed for the generator (none: seeded from /dev/urandom).
MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    std::optional<std::uint64_t> seed);

// The same on a schedule counted in samples or driven by the given ticks.
MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    std::optional<std::uint64_t> seed, const MonteCarloSchedule& schedule);

}  // namespace detail
}  // namespace backend::intensiveCalculations
