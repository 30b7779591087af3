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

// Whether some variation of the scenario's seats can occur at the table. Asked of a scenario one
// of whose listed reaction ranges holds a hand (IsPossible asks for one; the ranges are not read
// otherwise).
bool somePossibleVariation(const backend::rangeTrainer::TrainingScenario& scenario);

// Whether an item of the scenario can be dealt and answered: its candidate hands are not empty,
// one of its variations can occur and the spot offers answer choices. (diceTrainingItem draws
// the variations at random and may still miss a rare one.)
bool canDeal(const backend::rangeTrainer::TrainingScenario& scenario);

}  // namespace ui::trainingItemCreator
