#pragma once

// Equity tables: for each player and each of the 1326 hands, the weight of the showdowns the
// hand won, its tie shares and the weight of all showdowns it took part in.
//
// Ranges, board and dead cards follow the engine's entry conventions (weightedEquity.h). On
// every road explicit hands holding a board or dead card are left out and dead cards never come
// on the board, so the tables add up to the weighted equity of the same input.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/intensiveCalculations/samplingSchedule.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace backend::intensiveCalculations {

// Exact tables. Two players before the flop without dead cards: the preflop tables; two players
// on a flop without dead cards: the suit-isomorphism cache; both always finish. Otherwise
// complete enumeration, which reads the abort flag and returns its partial sums when aborted.
// Fewer than two players with possible hands: all zero.
EquityTables getEquityTablesViaEnumerateAll(WeightedRanges ranges, const std::string board,
                                            const std::string dead, std::atomic<bool>& abort);

// Monte Carlo sampling until the abort flag is set; interim receives the running tables at every
// tick of 100 ms, on the calling thread. With every position empty it returns zero tables at
// once without calling interim.
EquityTables getEquityTablesViaMonteCarlo(WeightedRanges ranges, const std::string board,
                                          const std::string dead, std::atomic<bool>& abort,
                                          std::function<void(const EquityTables&)> interim);

// Positions a and b heads-up (the others are ignored). On a three-card flop without dead cards
// every hand pair goes through the suit-isomorphism cache and the abort flag is not read; on any
// other board, or with dead cards, the pairs are enumerated exactly (dead cards never come) and
// the flag is read.
EquityTables getEquityTablesTwoPlayersOnFlop(WeightedRanges ranges, unsigned long a,
                                             unsigned long b, const std::string board,
                                             const std::string dead, std::atomic<bool>& abort);

// Positions a and b heads-up before the flop from the preflop tables; board, dead cards and the
// abort flag are not read.
EquityTables getEquityTablesTwoPlayersPreflop(WeightedRanges ranges, unsigned long a,
                                              unsigned long b, const std::string board,
                                              const std::string dead, std::atomic<bool>& abort);

// Counts one showdown of the hands (one per position, 0 for none) on a complete five-card board.
// With fewer than two hands nothing changes. excluded is not used.
void getEquityTableCore(const std::vector<CardMask>& hands, const CardMask board,
                        const CardMask excluded, double weight, EquityTables& tables);

namespace detail {

// The Monte Carlo road on a schedule: seed, budget of counted samples, reports every so many
// samples or on the ticks of a given clock (a report on every tick; samplingSchedule.h).
EquityTables getEquityTablesViaMonteCarloSeeded(WeightedRanges ranges, const std::string& board,
                                                const std::string& dead, std::atomic<bool>& abort,
                                                std::function<void(const EquityTables&)> interim,
                                                const SamplingSchedule& schedule);

}  // namespace detail
}  // namespace backend::intensiveCalculations
