#pragma once

// The gated engine (tests/support/gatedEngine.h) for the equity evolution model's tests, and
// results that tell themselves apart.

#include <atomic>
#include <string>

#include "support/gatedEngine.h"
#include "ui/model/equity/equityEvolutionCalculationModel.h"

namespace evolutionTest {

using Model = ui::EquityEvolutionCalculationModel;
using Result = Model::Result;

// A result whose every bar of player 0 holds the given total (tells results apart).
inline Result markedResult(double mark) {
    Result result{};
    for (auto& bar : result[0]) {
        bar = {mark / 2, 0.0, mark};
    }
    return result;
}

struct GatedEngineCall {
    backend::intensiveCalculations::WeightedRanges input;
    std::string board;
    std::string dead;
    int targetCardCount = 0;
    int mode = -1;
    std::atomic<bool>* abort = nullptr;
};

// The gated engine of testSupport in the evolution model's signature; it records the abort flag
// it was handed.
class GatedEngine : public testSupport::GatedEngineBase<Result, GatedEngineCall> {
public:
    Model::Engine engine() {
        return [this](const backend::intensiveCalculations::WeightedRanges& input,
                      const std::string& board, const std::string& dead, int targetCardCount,
                      int mode, std::atomic<bool>& abort, const Model::InterimCallback& interim) {
            return run(Call{input, board, dead, targetCardCount, mode, &abort}, interim);
        };
    }
};

// Whether two results hold the same bars.
inline bool sameResult(const Result& a, const Result& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t player = 0; player < a.size(); ++player) {
        if (a[player].size() != b[player].size()) return false;
        for (std::size_t card = 0; card < a[player].size(); ++card) {
            const auto& bar = a[player][card];
            const auto& other = b[player][card];
            if (bar.wins != other.wins || bar.ties != other.ties || bar.total != other.total) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace evolutionTest
