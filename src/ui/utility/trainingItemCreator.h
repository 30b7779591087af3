#pragma once

// Dealing a training item: a random possible variation of a scenario and a hand from the union
// of its reaction ranges, restricted to its range to train.

#include <optional>

#include "backend/rangeTrainer/trainingScenario.h"

namespace ui::trainingItemCreator {

// Nothing when no variation is possible within the draws of CreateRandomVariation, or when no
// reaction range shares a hand with the range to train. The first form seeds a new engine.
std::optional<backend::rangeTrainer::TrainingItem> diceTrainingItem(
    const backend::rangeTrainer::TrainingScenario& scenario);
std::optional<backend::rangeTrainer::TrainingItem> diceTrainingItem(
    const backend::rangeTrainer::TrainingScenario& scenario,
    backend::rangeTrainer::RandomEngine& engine);

// The weighted hands an item of the scenario (or its variation) is dealt from: the union of all
// reaction ranges (a later range's weight replacing an earlier one's), less the complement of the
// range to train.
backend::range::HandRange candidateHands(const backend::rangeTrainer::TrainingScenario& scenario,
                                         const backend::rangeTrainer::TrainingScenario& variation);

// The first variation of the scenario's seats (in variation order) that can occur at the table
// and, when withAnswers, offers answer choices: the hero and the previous actions of that
// variation, with reaction ranges that stand for any that hold hands (the scenario's own ranges
// are not read). Nothing when no variation does.
std::optional<backend::rangeTrainer::TrainingScenario> firstPossibleVariation(
    const backend::rangeTrainer::TrainingScenario& scenario, bool withAnswers);

// Whether an item of the scenario can be dealt and answered: its candidate hands are not empty
// and one of its variations can occur and offers answer choices. (diceTrainingItem draws the
// variations at random and may still miss a rare one.)
bool canDeal(const backend::rangeTrainer::TrainingScenario& scenario);

}  // namespace ui::trainingItemCreator
