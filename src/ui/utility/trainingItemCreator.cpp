#include "ui/utility/trainingItemCreator.h"

#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "ui/utility/trainingDisplayHelpers.h"

namespace ui::trainingItemCreator {

using backend::range::HandRange;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;
using backend::rangeTrainer::RandomEngine;
using backend::rangeTrainer::TrainingItem;
using backend::rangeTrainer::TrainingScenario;

HandRange candidateHands(const TrainingScenario& scenario, const TrainingScenario& variation) {
    HandRange candidates;
    const auto& roots = scenario.reactionRangeTree.GetRoot().GetChildren();
    if (!roots.empty() && roots.front()->GetNodeType() == TreeNodeType::Range) {
        for (const auto& child : roots.front()->GetChildren()) {
            if (child->GetNodeType() != TreeNodeType::Range) continue;
            candidates += static_cast<const TreeRangeNode&>(*child).GetRange();
        }
    }
    HandRange outside(variation.GetRangeNodeToTrain()->GetRange());
    outside.Inverse();
    candidates -= outside;
    return candidates;
}

std::optional<TrainingItem> diceTrainingItem(const TrainingScenario& scenario) {
    RandomEngine engine = backend::rangeTrainer::newRandomEngine();
    return diceTrainingItem(scenario, engine);
}

std::optional<TrainingItem> diceTrainingItem(const TrainingScenario& scenario,
                                             RandomEngine& engine) {
    TrainingItem item;
    item.trainingScenario = scenario.identifier;
    item.successful = false;
    const std::optional<TrainingScenario> variation = scenario.CreateRandomVariation(engine);
    if (!variation) return std::nullopt;
    item.position = variation->position;
    item.previousActions = variation->previousActions;
    const HandRange candidates = candidateHands(scenario, *variation);
    if (candidates.IsEmpty()) return std::nullopt;
    item.dealtHand =
        backend::range::HandRangeWeightedStringsAccessor(candidates).PickRandomHand(engine);
    if (item.dealtHand.empty()) return std::nullopt;
    return item;
}

bool somePossibleVariation(const TrainingScenario& scenario) {
    const int count = scenario.GetVariationCount();
    if (count == 1) return scenario.IsPossible();
    // The seats alone, with one reaction range holding a hand: copies of it are cheap, and
    // whether a variation can occur then depends on its seats and actions only.
    TrainingScenario seats(scenario.previousActions);
    seats.position = scenario.position;
    backend::range::HandRangeStringManipulator(seats.GetReactionRangeNode(0)->GetRange())
        .SetRangeByUserString("AA");
    for (int n = 0; n < count; ++n) {
        if (seats.CreateVariation(n).IsPossible()) return true;
    }
    return false;
}

bool canDeal(const TrainingScenario& scenario) {
    if (scenario.GetRangeNodeToTrain() == nullptr) return false;
    if (candidateHands(scenario, scenario).IsEmpty()) return false;
    // The answers depend on the kinds of the previous actions alone among the spots that can
    // occur (a hero in the big blind without previous actions never can): those of the scenario
    // are those of its variations.
    return somePossibleVariation(scenario) &&
           !trainingDisplayHelpers::getActionsAnd3rdPersonVerbs(scenario).empty();
}

}  // namespace ui::trainingItemCreator
