#pragma once

// Equity graph: the equity of every single hand of each player's range against the other
// ranges, either sorted from the best hand down or clustered by the evaluation groups of a
// board-hit schema, each group sorted by equity.
//
// Ranges, board and dead cards follow the engine's entry conventions (weightedEquity.h). On
// every road explicit hands holding a board or dead card are left out and dead cards never come
// on the board, so the hands' figures add up to the weighted equity of the same input.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "backend/intensiveCalculations/samplingSchedule.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace backend::intensiveCalculations {

// The selection groups of a board-hit schema in the order of its tree; only their keys are read.
// Groups from the tenth on share the tenth group weight.
using EvaluationGroups =
    std::optional<std::vector<MultiPlayerDetailHandEvaluationUsingOr<double, 10>>>;

// Per player position, one bucket per hand index (exactly 1326), all zero when constructed.
struct EquityGraphUnorderedResult : std::array<std::vector<EquityGraphBucket>, kViewPlayers> {
    EquityGraphUnorderedResult() {
        for (auto& buckets : *this) buckets.assign(kNumberOfHands, EquityGraphBucket{});
    }
};

// Exact graph. Hands are combined on every board of targetCardCount cards that holds the board
// (the board alone when targetCardCount is the board's own count; a count below it or above five
// is taken as the board's own count), each hand filed under its group on that board. Two players
// before the flop without dead cards: the preflop tables; two players on a flop without dead
// cards: the suit-isomorphism cache; otherwise complete enumeration, which reads the abort flag
// and returns its partial sums when aborted. Three or more players are all compared with each
// other. option is not used.
EquityGraphResult getEquityGraphViaEnumerateAll(const WeightedRanges& ranges,
                                                const std::string board, const std::string dead,
                                                int targetCardCount, bool clusterByHandType,
                                                EvaluationGroups groups, std::optional<int> option,
                                                std::atomic<bool>& abort);

// Monte Carlo sampling of hand combinations (and of the board up to targetCardCount cards), each
// sampled combination evaluated exactly over every completion, until the abort flag is set. The
// running graph goes to interim at every 20th tick of 100 ms (about every two seconds), on the
// calling thread. With every position empty it returns at once without calling interim.
EquityGraphResult getEquityGraphViaMonteCarlo(
    const WeightedRanges& ranges, const std::string board, const std::string dead,
    int targetCardCount, bool clusterByHandType, std::atomic<bool>& abort, EvaluationGroups groups,
    std::optional<int> option, std::function<void(const EquityGraphResult&)> interim);

// The first two used positions heads-up before the flop from the preflop tables, every hand in
// group 0; the other positions are ignored and the abort flag is not read.
EquityGraphResult getEquityGraphForTwoPlayersPreflop(const WeightedRanges& ranges,
                                                     std::atomic<bool>& abort);

// Counts one combination of hands (one per position, 0 for none) over every completion of the
// board to five cards that avoids the dead cards and the hands, each showdown with weight; with
// clustering, each hand's showdowns are filed under its group on the board. Fewer than two hands
// change nothing. option is not used.
void getEquityGraphCore(const std::vector<CardMask>& hands, CardMask board, CardMask dead,
                        double weight, bool clusterByHandType, int boardCardCount,
                        const EvaluationGroups& groups, std::optional<int> option,
                        EquityGraphUnorderedResult& result);

// The hands with a positive total per position, each in the group with the largest weight
// (clustering) or group 0, ordered by group, then equity from the best down, then hand index.
EquityGraphResult orderResult(const EquityGraphUnorderedResult& unordered, bool clusterByHandType);

// The group of a hand on a board of boardCardCount cards: the first group but the last with a
// key that the hand's flag word matches, else the last group; groups from the tenth on count as
// the tenth. -1 for an empty group list.
int getEvaluationGroup(
    const std::vector<MultiPlayerDetailHandEvaluationUsingOr<double, 10>>& groups, CardMask board,
    CardMask hand, int boardCardCount);

namespace detail {

// The Monte Carlo road on a schedule: seed, budget of counted samples, reports every so many
// samples or on every 20th tick of a given clock (samplingSchedule.h).
EquityGraphResult getEquityGraphViaMonteCarloSeeded(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    int targetCardCount, bool clusterByHandType, std::atomic<bool>& abort,
    const EvaluationGroups& groups, std::function<void(const EquityGraphResult&)> interim,
    const SamplingSchedule& schedule);

}  // namespace detail
}  // namespace backend::intensiveCalculations
