/*
 * Builds and queries a training spot: who acted before the hero, the three reaction ranges and the
 * range to train. The constructor creates the tree nodes first and then names them; later lookups
 * reach those nodes by index through the parent range. A spot with wildcard seats is made concrete
 * by CreateVariation, which reads a number as base-6 digits. CreateRandomVariation feeds it random
 * numbers and keeps the first result that IsPossible accepts. The two replace methods overwrite
 * ranges and leave the tree structure alone.
 */
#include "backend/rangeTrainer/trainingScenario.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeBuilder.h"

namespace backend::rangeTrainer {

using backend::range::Tree;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;

namespace {

// The node type is checked before the downcast, and a null or non-range node gives null. Constness
// is dropped so that const and mutable callers can share the helper.
TreeRangeNode* asRangeNode(const TreeNode* node) {
    if (node == nullptr || node->GetNodeType() != TreeNodeType::Range) return nullptr;
    return static_cast<TreeRangeNode*>(const_cast<TreeNode*>(node));
}

// Takes the first child without checking that it is the only one; ReplaceTree tests the counts
// itself.
TreeRangeNode* onlyRangeChild(const Tree& tree) {
    const auto& children = tree.GetRoot().GetChildren();
    return children.empty() ? nullptr : asRangeNode(children.front().get());
}

}  // namespace

TrainingScenario::TrainingScenario(std::vector<PlayerAction> actions)
    : previousActions(std::move(actions)) {
    TreeRangeNode* parent = reactionRangeTree.GetRoot().AddChild<TreeRangeNode>(
        "Parent Range", true, TreeRangeNode::StandardColor);
    backend::range::HandRangeStringManipulator(parent->GetRange()).SetRangeByUserString("random");
    // The three children have to exist before setPotentialReactions runs, as it clears the action
    // list at the first missing node.
    for (int i = 0; i < 3; ++i) {
        parent->AddChild<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
    }
    setPotentialReactions({RAISE, CALL, FOLD});
    rangeToTrain = std::move(
        *backend::range::treeBuilder::buildSingleRangeTree("range to train", "random", true));
}

void TrainingScenario::setPotentialReactions(const std::vector<Action>& actions) {
    actionForReactionRangeIndex.clear();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        TreeRangeNode* node = GetReactionRangeNode(i);
        if (node == nullptr) {
            actionForReactionRangeIndex.clear();
            return;
        }
        node->ChangeName(nameOf(actions[i]));
        actionForReactionRangeIndex.push_back(actions[i]);
    }
}

TreeRangeNode* TrainingScenario::parentRange() const {
    return onlyRangeChild(reactionRangeTree);
}

TreeRangeNode* TrainingScenario::GetReactionRangeNode(std::size_t i) {
    return const_cast<TreeRangeNode*>(std::as_const(*this).GetReactionRangeNode(i));
}

const TreeRangeNode* TrainingScenario::GetReactionRangeNode(std::size_t i) const {
    const TreeRangeNode* parent = parentRange();
    if (parent == nullptr || i >= parent->GetChildren().size()) return nullptr;
    return asRangeNode(parent->GetChildren()[i].get());
}

TreeRangeNode* TrainingScenario::GetRangeNodeToTrain() {
    return backend::range::getRootsFirstChildAsRangeNode(rangeToTrain);
}

const TreeRangeNode* TrainingScenario::GetRangeNodeToTrain() const {
    return backend::range::getRootsFirstChildAsRangeNode(rangeToTrain);
}

bool TrainingScenario::reactionRangeEmpty(std::size_t i) const {
    const TreeRangeNode* node = GetReactionRangeNode(i);
    return node == nullptr || node->GetRange().IsEmpty();
}

bool TrainingScenario::AllReactionRangesEmpty() const {
    for (std::size_t i = 0; i < actionForReactionRangeIndex.size(); ++i) {
        if (!reactionRangeEmpty(i)) return false;
    }
    return true;
}

// Replays the spot seat by seat round the table. With UTG and then BTN raising and the hero on
// UTG, the walk meets UTG at index 0, marks MP and CO as passed, meets BTN at 3, marks SB and BB,
// and finds UTG again at 6, below the limit of 9: possible. With SB as the only raiser, UTG has
// already passed and the same hero is rejected.
bool TrainingScenario::IsPossible() const {
    if (actionForReactionRangeIndex.empty() || AllReactionRangesEmpty()) return false;
    // With no earlier action every seat before the hero has passed, which leaves the BB without a
    // decision.
    if (previousActions.empty()) return position != BB;
    if (position == ANY || previousActions[0].position == ANY ||
        (previousActions.size() >= 2 && previousActions[1].position == ANY)) {
        return false;
    }
    // The orbit repeated once per previous action and once more; seat at index k is k mod 6.
    const std::size_t length = kSeats * (previousActions.size() + 1);
    std::array<bool, kSeats> passed{};
    std::size_t cursor = 0;
    std::size_t limit = kSeats;
    // Walks from the cursor to the seat; every other seat met has passed. The index of the
    // seat, or nothing when it is not met before the limit or has passed.
    auto walkTo = [&](Position seat) -> std::optional<std::size_t> {
        for (std::size_t k = cursor; k < limit && k < length; ++k) {
            const int met = static_cast<int>(k % kSeats);
            if (met != static_cast<int>(seat)) {
                passed[static_cast<std::size_t>(met)] = true;
                continue;
            }
            if (passed[static_cast<std::size_t>(met)]) return std::nullopt;
            return k;
        }
        return std::nullopt;
    };
    for (const PlayerAction& action : previousActions) {
        const auto j = walkTo(action.position);
        if (!j) return false;
        cursor = *j + 1;
        // A call does not extend the round. Every other action gives the remaining seats one more
        // turn, up to but not including the acting seat itself at index j + 6.
        if (action.action != CALL) limit = *j + kSeats;
    }
    return walkTo(position).has_value();
}

int TrainingScenario::AnySeatCount() const {
    int count = position == ANY ? 1 : 0;
    for (const PlayerAction& action : previousActions) {
        if (action.position == ANY) ++count;
    }
    return count;
}

int TrainingScenario::GetVariationCount() const {
    int count = 1;
    for (int i = AnySeatCount(); i > 0; --i) count *= kSeats;
    return count;
}

// Each wildcard uses up one digit: with the hero and the first action both ANY, n = 8 gives the
// hero 8 % 6 = 2 (CO) and the action 8 / 6 = 1 (MP). Digits left over are ignored, so numbers from
// GetVariationCount() upwards repeat earlier variations.
TrainingScenario TrainingScenario::CreateVariation(int n) const {
    if (n < 0) throw std::out_of_range("negative variation number");
    TrainingScenario variation(*this);
    if (variation.position == ANY) {
        variation.position = static_cast<Position>(n % kSeats);
        n /= kSeats;
    }
    for (PlayerAction& action : variation.previousActions) {
        if (action.position != ANY) continue;
        action.position = static_cast<Position>(n % kSeats);
        n /= kSeats;
    }
    return variation;
}

std::optional<TrainingScenario> TrainingScenario::CreateRandomVariation() const {
    RandomEngine engine = newRandomEngine();
    return CreateRandomVariation(engine);
}

std::optional<TrainingScenario> TrainingScenario::CreateRandomVariation(
    RandomEngine& engine) const {
    // Draws can repeat, so an empty result does not prove that no variation is possible.
    std::uniform_int_distribution<int> pick(0, GetVariationCount() - 1);
    for (int draw = 0; draw < kRandomVariationDraws; ++draw) {
        TrainingScenario variation = CreateVariation(pick(engine));
        if (variation.IsPossible()) return variation;
    }
    return std::nullopt;
}

void TrainingScenario::ReplaceTree(const Tree& other) {
    if (reactionRangeTree.GetRoot().GetChildren().size() != 1 ||
        other.GetRoot().GetChildren().size() != 1) {
        return;
    }
    TreeRangeNode* own = parentRange();
    const TreeRangeNode* theirs = onlyRangeChild(other);
    if (own == nullptr || theirs == nullptr || own->GetChildren().size() != 3 ||
        theirs->GetChildren().size() != 3) {
        return;
    }
    // All six nodes are checked before the first range is written, so a mismatch leaves the
    // scenario unchanged.
    for (std::size_t i = 0; i < 3; ++i) {
        TreeRangeNode* target = asRangeNode(own->GetChildren()[i].get());
        const TreeRangeNode* source = asRangeNode(theirs->GetChildren()[i].get());
        if (target == nullptr || source == nullptr) return;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const backend::range::HandRange& source =
            asRangeNode(theirs->GetChildren()[i].get())->GetRange();
        asRangeNode(own->GetChildren()[i].get())->GetRange() = source;
    }
}

void TrainingScenario::ReplaceRangeToTrain(const backend::range::HandRange& range) {
    // The copy is taken first so that range may refer to the very range being overwritten.
    const backend::range::HandRange copy(range);
    GetRangeNodeToTrain()->GetRange() = copy;
}

}  // namespace backend::rangeTrainer
