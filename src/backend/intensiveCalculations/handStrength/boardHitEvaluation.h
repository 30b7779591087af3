#pragma once

// Multi-player board-hit evaluation: how the weighted ranges of up to ten players hit the board.
//
// The caller passes an ordered list of categories and a list of custom sums (groups of keys,
// the last of which collects what no other group took). Every deal of one hand per seated
// position is classified on the board; each hand adds the deal's weight (and, on request, its
// equity share) to every category it falls into and to the custom sums. Two roads:
// - getMultiPlayerHitEvaluationViaEnumerateAll visits every deal once on the board as given;
// - getMultiPlayerHitEvaluationViaMonteCarlo samples deals on random completions of the board to
//   a target size until the abort flag is set, reporting interim results every 100 ms (the
//   first one sooner).
//
// Hand lists hold every hand that fell into a category once, in ascending order (not one entry
// per deal), so results stay bounded however long a sampling job runs.
//
// Reading a position p of a category or group: hit frequency = hitWeights[p] / totalWeight;
// combinations = hit frequency x playerCombinations[p]; equity in the category =
// (winShares[p] + tieShares[p]) / hitWeights[p]. The helpers at the end of this header return 0
// where a divisor is 0.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"
#include "backend/intensiveCalculations/samplingSchedule.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations {

// One category with results for N player positions.
template <typename T, std::size_t N>
struct MultiPlayerDetailHandEvaluation {
    HandStrengthKey key;
    std::array<T, N> hitWeights{};  // summed weight of the counted deals whose hand fell in here
    std::array<T, N> winShares{};   // summed weight x the position's win share of the deal
    std::array<T, N> tieShares{};   // summed weight x the position's tie share of the deal
    std::array<std::vector<std::uint64_t>, N> hands;  // distinct hands, ascending

    MultiPlayerDetailHandEvaluation() = default;
    explicit MultiPlayerDetailHandEvaluation(HandStrengthKey k) : key(std::move(k)) {}
};

// One custom sum: a hand counts once however many of the keys it matches.
template <typename T, std::size_t N>
struct MultiPlayerDetailHandEvaluationUsingOr {
    std::vector<HandStrengthKey> keys;
    std::array<T, N> hitWeights{};
    std::array<T, N> winShares{};
    std::array<T, N> tieShares{};
    std::array<std::vector<std::uint64_t>, N> hands;

    MultiPlayerDetailHandEvaluationUsingOr() = default;
    explicit MultiPlayerDetailHandEvaluationUsingOr(std::vector<HandStrengthKey> k)
        : keys(std::move(k)) {}
};

inline constexpr std::size_t kBoardHitPlayers = kMaxPlayers;

using BoardHitCategory = MultiPlayerDetailHandEvaluation<double, kBoardHitPlayers>;
using BoardHitCustomSum = MultiPlayerDetailHandEvaluationUsingOr<double, kBoardHitPlayers>;

struct MultiPlayerDetailHandEvaluations {
    double totalWeight = 0;  // summed weight of all counted deals
    // Per position: weighted number of the position's combinations after card removal by the
    // other players' ranges.
    std::array<double, kBoardHitPlayers> playerCombinations{};
    std::vector<BoardHitCategory> evaluations;  // in the caller's order
};

struct MultiPlayerDetailHandEvaluationsWithCustomSums : MultiPlayerDetailHandEvaluations {
    std::vector<BoardHitCustomSum> customSums;  // in the caller's order; the last is the remainder
};

// Name under which the result crosses threads.
inline constexpr char kBoardHitResultTypeName[] =
    "backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums";

using BoardHitInterim = std::function<void(MultiPlayerDetailHandEvaluationsWithCustomSums)>;

// Every deal on the board as given (not completed). With withEquity, each deal's equity over
// every completion to five cards is shared out. Ranges beyond position ten are ignored; fewer
// than ten positions are fine. The abort flag is read before every deal; after it is seen set,
// the sums gathered so far are returned.
MultiPlayerDetailHandEvaluationsWithCustomSums getMultiPlayerHitEvaluationViaEnumerateAll(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    MultiPlayerDetailHandEvaluations categories, std::vector<BoardHitCustomSum> customSums,
    bool withEquity, std::atomic<bool>& abort);

// The first interim result of the sampling road comes this long after its start.
inline constexpr std::chrono::milliseconds kBoardHitFirstReport{30};

// Deals sampled on random completions of the board to targetBoardSize cards (clamped to the
// board's own count and five), classified on the completed board, until the abort flag is set.
// The interim callable gets a copy of the running result after kBoardHitFirstReport and then at
// every tick of at least 100 ms (an empty callable throws std::bad_function_call there).
MultiPlayerDetailHandEvaluationsWithCustomSums getMultiPlayerHitEvaluationViaMonteCarlo(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    MultiPlayerDetailHandEvaluations categories, std::vector<BoardHitCustomSum> customSums,
    std::atomic<bool>& abort, BoardHitInterim interim, int targetBoardSize, bool withEquity);

namespace detail {

// The sampling road on a schedule: seed, budget of counted deals, reports every so many counted
// deals or on every tick of a given clock (samplingSchedule.h).
MultiPlayerDetailHandEvaluationsWithCustomSums getMultiPlayerHitEvaluationViaMonteCarloSeeded(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    MultiPlayerDetailHandEvaluations categories, std::vector<BoardHitCustomSum> customSums,
    std::atomic<bool>& abort, BoardHitInterim interim, int targetBoardSize, bool withEquity,
    const SamplingSchedule& schedule);

}  // namespace detail

// ----- Reading results (0 where a divisor is 0) -----

template <typename Evaluation>
double hitFrequency(const Evaluation& evaluation, double totalWeight, std::size_t position) {
    return totalWeight > 0 ? evaluation.hitWeights[position] / totalWeight : 0.0;
}

template <typename Evaluation>
double equityInCategory(const Evaluation& evaluation, std::size_t position) {
    const double weight = evaluation.hitWeights[position];
    return weight > 0 ? (evaluation.winShares[position] + evaluation.tieShares[position]) / weight
                      : 0.0;
}

template <typename Evaluation>
double combinationsInCategory(const Evaluation& evaluation,
                              const MultiPlayerDetailHandEvaluations& result,
                              std::size_t position) {
    return hitFrequency(evaluation, result.totalWeight, position) *
           result.playerCombinations[position];
}

}  // namespace backend::intensiveCalculations
