#pragma once

// Results of the equity roads: per player position the win and tie weights and the total, and
// the finishing ranks of a showdown, for up to kMaxPlayers positions.

#include <cstddef>

#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations {

template <typename T, std::size_t Players>
struct MultiEquityEvaluationT {
    T total{};
    T wins[Players]{};
    T ties[Players]{};
};
using MultiEquityEvaluation = MultiEquityEvaluationT<double, kMaxPlayers>;

template <typename T, std::size_t Players>
struct MultiRankEvaluationT {
    T total{};
    T ranks[Players][Players]{};  // [finishing rank][player]
};
using MultiRankEvaluation = MultiRankEvaluationT<double, kMaxPlayers>;

}  // namespace backend::intensiveCalculations
