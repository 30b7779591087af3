#pragma once

// Equity evolution: how each player's showdown equity depends on the next card.
//
// Every showdown is counted on a completed five-card board and filed under the cards that the
// completion adds to the given board. From a flop, a turn card's bar holds the showdowns of every
// river that can follow it; from a turn, a river card's bar holds the showdowns of that river.
// The board holds three or four cards; on any other board every bar stays zero.
//
// Ranges, board and dead cards follow the engine's entry conventions (weightedEquity.h).

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/intensiveCalculations/samplingSchedule.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace backend::intensiveCalculations {

// The showdowns of one calculation per completed board (card mask of the five-card board).
// An entry exists once a showdown on its board has been counted.
struct EquityEvolutionUnorderedResult {
    EquityEvolutionUnorderedResult() { boards.max_load_factor(1.0); }
    std::unordered_map<CardMask, MultiEquityEvaluation> boards;
};

// Complete enumeration. Completions always have five cards (a showdown needs them), whatever
// targetCardCount says. Explicit hands holding a board or dead card are left out; dead cards
// never come. The abort flag is read before every completion or hand combination; an aborted
// call returns the bars counted so far.
EquityEvolutionResult getEquityEvolutionViaEnumerateAll(const WeightedRanges& ranges,
                                                        const std::string board,
                                                        const std::string dead, int targetCardCount,
                                                        std::atomic<bool>& abort);

// Monte Carlo sampling until the abort flag is set; the running bars go to interim at every
// 10th tick of 100 ms (about once a second), on the calling thread. With every position empty,
// or a board of other than three or four cards, it returns zeros at once without calling interim.
EquityEvolutionResult getEquityEvolutionViaMonteCarlo(
    const WeightedRanges& ranges, const std::string board, const std::string dead,
    int targetCardCount, std::atomic<bool>& abort,
    std::function<void(const EquityEvolutionResult&)> interim);

// Counts one showdown of the hands (one per position, 0 for none) on a completed board into the
// board's entry. With fewer than two hands nothing changes. excluded is not used.
void getEquityEvolutionCore(const std::vector<CardMask>& hands, CardMask completedBoard,
                            CardMask excluded, double weight,
                            EquityEvolutionUnorderedResult& result);

// Folds the entries into one bar per player and added card.
EquityEvolutionResult orderResult(const EquityEvolutionUnorderedResult& unordered,
                                  const std::string& board);
// The same with the board read already.
EquityEvolutionResult orderResult(const EquityEvolutionUnorderedResult& unordered, CardMask board);

namespace detail {

// The Monte Carlo road on a schedule: seed, budget of counted samples, reports every so many
// samples or on every 10th tick of a given clock (samplingSchedule.h).
EquityEvolutionResult getEquityEvolutionViaMonteCarloSeeded(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const EquityEvolutionResult&)> interim,
    const SamplingSchedule& schedule);

}  // namespace detail
}  // namespace backend::intensiveCalculations
