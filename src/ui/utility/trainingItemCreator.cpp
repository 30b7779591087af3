#include "ui/utility/trainingItemCreator.h"

#include "backend/range/handRangeBinaryAccessor.h"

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

}  // namespace ui::trainingItemCreator
