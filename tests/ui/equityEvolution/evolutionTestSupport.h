#pragma once

// The gated engine (tests/support/gatedEngine.h) for the equity evolution model's tests.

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
};

// The gated engine of testSupport in the evolution model's signature.
class GatedEngine : public testSupport::GatedEngineBase<Result, GatedEngineCall> {
public:
    Model::Engine engine() {
        return [this](const backend::intensiveCalculations::WeightedRanges& input,
                      const std::string& board, const std::string& dead, int targetCardCount,
                      int mode, std::atomic<bool>&, const Model::InterimCallback& interim) {
            return run(Call{input, board, dead, targetCardCount, mode}, interim);
        };
    }
};

}  // namespace evolutionTest
