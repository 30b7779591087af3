#pragma once

// Small builders of training scenarios for the trainer's tests.

#include <string>
#include <vector>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/rangeTrainer/trainingScenario.h"

namespace trainerTest {

using namespace backend::rangeTrainer;

inline void setRange(backend::range::HandRange& range, const std::string& text) {
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
}

// A scenario with the hero, the actions and a RAISE range holding the given text.
inline TrainingScenario scenarioWith(Position hero, std::vector<PlayerAction> actions,
                                     const std::string& raiseRange = "AA") {
    TrainingScenario scenario(std::move(actions));
    scenario.position = hero;
    setRange(scenario.GetReactionRangeNode(0)->GetRange(), raiseRange);
    return scenario;
}

inline PlayerAction act(Position seat, Action action, double size = 0.0) {
    return PlayerAction{seat, action, size};
}

}  // namespace trainerTest
