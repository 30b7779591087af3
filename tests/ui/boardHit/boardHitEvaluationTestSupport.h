#pragma once

// The gated engine (tests/support/gatedEngine.h) in the board-hit evaluation model's signature,
// and small builders shared by the model's and the panel's tests.

#include <atomic>
#include <memory>
#include <string>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/gatedEngine.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"

namespace boardHitTest {

using Model = ui::BoardHitEvaluationModel;
using Result = Model::Result;

// A result told apart by its total weight.
inline Result markedResult(double mark) {
    Result result;
    result.totalWeight = mark;
    return result;
}

inline std::unique_ptr<backend::range::HandRange> makeRange(const std::string& text) {
    auto range = std::make_unique<backend::range::HandRange>();
    backend::range::HandRangeStringManipulator(*range).SetRangeByUserString(text);
    return range;
}

class GatedEngine : public testSupport::GatedEngineBase<Result, Model::EngineInput> {
public:
    Model::Engine engine() {
        return [this](const Model::EngineInput& input, std::atomic<bool>&,
                      const Model::InterimCallback& interim) { return run(input, interim); };
    }
};

}  // namespace boardHitTest
