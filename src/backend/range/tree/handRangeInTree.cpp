#include "backend/range/tree/handRangeInTree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::range {

namespace {

constexpr int kClasses = HandRange::NUMBER_OF_CLASSES;
constexpr int kFull = HandRange::FULL_WEIGHT_NUMBER;
// Upper bound of the passes that hand out a truncation remainder.
constexpr int kMaxRemainderPasses = 1000;

thread_local std::uint64_t siblingVisits = 0;

bool validIndex(int index) {
    return index >= 0 && index < kClasses;
}

// Calls function(bit) for every set bit of the 16-bit suit-pair mask, lowest first.
template <class Function>
void forEachCombination(int suits, Function&& function) {
    unsigned mask = static_cast<unsigned>(suits) & 0xFFFFu;
    while (mask != 0) {
        const unsigned bit = mask & (~mask + 1u);
        function(static_cast<int>(bit));
        mask &= mask - 1u;
    }
}

// Visits the subtree below the node in pre-order and calls function(range) for every range node
// whose parent range is the owner's range: the owner's range-node children and the range nodes
// directly below internal references that target the owner, wherever they are below it.
template <class Function>
void forEachRangeBelow(const TreeNode& node, const TreeRangeNode& owner, Function& function) {
    for (const auto& child : node.GetChildren()) {
        if (child->GetNodeType() == TreeNodeType::Range) {
            const TreeNode* parent = child->GetParent();
            const bool ownersChild =
                parent == &owner ||
                (parent->GetNodeType() == TreeNodeType::InternalReference &&
                 static_cast<const TreeRangeInternalReferenceNode*>(parent)->GetTarget() == &owner);
            if (ownersChild) function(static_cast<TreeRangeNode&>(*child).GetRange());
        }
        forEachRangeBelow(*child, owner, function);
    }
}

}  // namespace

HandRangeInTree::HandRangeInTree(TreeRangeNode& owner) : owner(&owner) {}

HandRangeInTree::HandRangeInTree(const HandRangeInTree& source, TreeRangeNode& owner)
    : HandRange(static_cast<const HandRange&>(source)), owner(&owner) {}

HandRangeInTree& HandRangeInTree::operator=(const HandRangeInTree& other) {
    HandRange::operator=(static_cast<const HandRange&>(other));
    return *this;
}

HandRangeInTree::~HandRangeInTree() = default;

// ----- Reading the tree around the range -----

const HandRangeInTree* HandRangeInTree::GetParentRange() const {
    const TreeNode* parent = owner->GetParent();
    if (parent == nullptr) return nullptr;
    switch (parent->GetNodeType()) {
        case TreeNodeType::Range:
            return &static_cast<const TreeRangeNode*>(parent)->GetRange();
        case TreeNodeType::InternalReference: {
            const TreeRangeNode* target =
                static_cast<const TreeRangeInternalReferenceNode*>(parent)->GetTarget();
            return target != nullptr ? &target->GetRange() : nullptr;
        }
        default:
            return nullptr;
    }
}

int HandRangeInTree::weightOf(int index, int combination, bool& held) const {
    for (const auto& [weight, group] : handGroups) {
        if (group[index].suits.suits & combination) {
            held = true;
            return weight;
        }
    }
    held = false;
    return 0;
}

int HandRangeInTree::GetWeightOfCombination(int index, int combination) const {
    if (!validIndex(index)) return 0;
    bool held = false;
    return weightOf(index, combination, held);
}

bool HandRangeInTree::HoldsCombination(int index, int combination) const {
    if (!validIndex(index)) return false;
    bool held = false;
    weightOf(index, combination, held);
    return held;
}

int HandRangeInTree::GetParentWeight(int index, int combination) const {
    const HandRangeInTree* parentRange = GetParentRange();
    if (parentRange == nullptr) return kFull;
    return parentRange->GetWeightOfCombination(index, combination);
}

std::uint64_t HandRangeInTree::SiblingVisits() {
    return siblingVisits;
}

template <class Function>
void HandRangeInTree::forEachChildRange(Function&& function) {
    forEachRangeBelow(*owner, *owner, function);
}

void HandRangeInTree::moveCombination(int index, int combination, bool held, int from, int to) {
    invalidateRangeNumbers();
    if (held) (*findGroup(from))[index].suits.suits &= ~combination;
    if (to != 0) (*handGroup(to))[index].suits.suits |= combination;
}

// ----- The nine change operations -----

void HandRangeInTree::Clear() {
    HandRange::Clear();
    forEachChildRange([](HandRangeInTree& child) { child.Clear(); });
}

void HandRangeInTree::Clear(int weight) {
    // What this range loses leaves every range below, whatever its weight there.
    std::vector<std::pair<int, int>> lost;
    if (const HandGroup* group = findGroup(weight)) {
        for (int i = 0; i < kClasses; ++i) {
            if ((*group)[i].suits.suits != 0) lost.emplace_back(i, (*group)[i].suits.suits);
        }
    }
    HandRange::Clear(weight);
    for (const auto& [index, suits] : lost) removeSuitsInChildren(index, suits);
    forEachChildRange([weight](HandRangeInTree& child) { child.Clear(weight); });
}

void HandRangeInTree::SetHandGroups(const HandGroups& groups) {
    // A copy: the given groups may belong to this range or to a range that the rules change.
    HandGroups source = groups;
    SetHandGroups(std::move(source));
}

void HandRangeInTree::SetHandGroups(HandGroups&& groups) {
    const HandGroups source = std::move(groups);
    if (source.size() == 1 && handGroups.size() == 1 && source.count(kFull) == 1 &&
        handGroups.count(kFull) == 1) {
        SetHands(source.at(kFull), kFull, -1);
        return;
    }
    Clear();
    for (const auto& [weight, group] : source) SetHands(group, weight, -1);
}

void HandRangeInTree::RemoveAllWeightSuits(int index) {
    HandRange::RemoveAllWeightSuits(index);
    if (validIndex(index)) removeAllSuitsInChildren(index);
}

void HandRangeInTree::RemoveSuits(int index, int suits, int weight) {
    const HandGroup* group = handGroup(weight);
    const int removed = validIndex(index) ? (*group)[index].suits.suits & suits : 0;
    HandRange::RemoveSuits(index, suits, weight);
    if (removed != 0) removeSuitsInChildren(index, removed);
}

void HandRangeInTree::RemoveSuitsFromAllWeightGroups(int index, int suits) {
    for (const int weight : GetUsedWeights()) RemoveSuits(index, suits, weight);
}

void HandRangeInTree::AddSuits(int index, int suits, int weight) {
    invalidateRangeNumbers();
    if (!validIndex(index)) return;
    forEachCombination(suits,
                       [&](int combination) { addSuitsNoSplit(index, combination, weight); });
}

void HandRangeInTree::inverseSuits(int index, int suits, int weight) {
    invalidateRangeNumbers();
    if (!validIndex(index)) return;
    // Each combination is inverted within its own parent weight.
    forEachCombination(suits, [&](int combination) {
        const HandRangeInTree* parentRange = GetParentRange();
        int parentWeight = kFull;
        if (parentRange != nullptr && parentRange->HoldsCombination(index, combination)) {
            parentWeight = parentRange->GetWeightOfCombination(index, combination);
        }
        addSuitsNoSplit(index, combination, parentWeight - weight);
    });
}

bool HandRangeInTree::fitsRules() const {
    // An exclusive range under a range may lower its siblings when it is put through the rules.
    if (owner->IsExclusive()) {
        const TreeNode* parent = owner->GetParent();
        if (parent != nullptr && (parent->GetNodeType() == TreeNodeType::Range ||
                                  parent->GetNodeType() == TreeNodeType::InternalReference)) {
            return false;
        }
    }
    const HandRangeInTree* parentRange = GetParentRange();
    for (int i = 0; i < kClasses; ++i) {
        int seen = 0;
        for (const auto& [weight, group] : handGroups) {
            const int suits = group[i].suits.suits;
            if (suits == 0) continue;
            // A weight of 0 or less drops its combinations; a combination in two groups moves.
            if (weight <= 0 || (seen & suits) != 0) return false;
            seen |= suits;
            if (parentRange == nullptr) {
                if (weight > kFull) return false;
                continue;
            }
            // The parent weight of a combination is that of the first parent group holding it.
            int remaining = suits;
            for (const auto& [parentWeight, parentGroup] : parentRange->handGroups) {
                const int hit = remaining & parentGroup[i].suits.suits;
                if (hit == 0) continue;
                if (parentWeight < weight) return false;
                remaining &= ~hit;
                if (remaining == 0) break;
            }
            if (remaining != 0) return false;
        }
    }
    return true;
}

void HandRangeInTree::revalidate() {
    // A range that already keeps the rules comes out of them unchanged, only its count is taken
    // again.
    if (fitsRules()) {
        if (!IsEmpty()) invalidateRangeNumbers();
        return;
    }
    // The groups as they are now; a group created below receives only combinations of the class
    // being revalidated, which are already within the rules.
    const std::vector<int> weights = GetUsedWeights();
    for (int i = 0; i < kClasses; ++i) {
        for (const int weight : weights) {
            HandGroup* group = findGroup(weight);
            if (group == nullptr) continue;
            // The group's combinations as they are at its turn, including those that an earlier
            // group of this class was capped into.
            const int suits = (*group)[i].suits.suits;
            if (suits == 0) continue;
            // A combination that the new parent caps is rescaled in the ranges below first, so
            // that no range below ends above this one.
            forEachCombination(suits, [&](int combination) {
                const int capped =
                    std::clamp(GetParentWeight(i, combination), 0, std::max(weight, 0));
                if (capped != weight) updateChildWeights(i, combination, weight, capped);
            });
            group = findGroup(weight);
            (*group)[i].suits.suits &= ~suits;
            invalidateRangeNumbers();
            SetSuits(i, suits, weight);
        }
    }
}

// ----- The rules -----

void HandRangeInTree::addSuitsNoSplit(int index, int combination, int weight) {
    if (!validIndex(index) || combination == 0) return;
    bool held = false;
    const int current = weightOf(index, combination, held);
    int target = std::max(weight, 0);
    int cap = kFull;
    if (target > current) {
        cap = GetParentWeight(index, combination);
        target = std::min(target, cap);
        if (target == current) return;
    } else if (target == current) {
        return;
    }
    moveCombination(index, combination, held, current, target);
    if (held) updateChildWeights(index, combination, current, target);

    if (!owner->IsExclusive()) return;
    TreeNode* parent = owner->GetParent();
    if (parent == nullptr) return;
    const TreeNodeType parentType = parent->GetNodeType();
    if (parentType != TreeNodeType::Range && parentType != TreeNodeType::InternalReference) return;

    // First come, first served: the siblings keep what fits into the budget in their order.
    int budget = cap - target;
    for (const auto& sibling : parent->GetChildren()) {
        ++siblingVisits;
        if (sibling.get() == owner) continue;
        // A sibling without a range of its own or of a target (a folder, a detached reference)
        // holds no combination: it is passed over like a range that does not hold this one.
        const auto siblingRange = treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(
            static_cast<const TreeNode&>(*sibling));
        if (!siblingRange) continue;
        bool siblingHolds = false;
        const int siblingWeight =
            siblingRange->get().GetRange().weightOf(index, combination, siblingHolds);
        if (!siblingHolds) continue;
        // A reference's target belongs to another range; its weight counts against the budget
        // but it is not lowered from here.
        if (sibling->GetNodeType() == TreeNodeType::Range && siblingWeight > budget) {
            static_cast<TreeRangeNode&>(*sibling).GetRange().addSuitsNoSplit(index, combination,
                                                                             budget);
        }
        budget = std::max(budget - siblingWeight, 0);
    }
}

bool HandRangeInTree::updateWeights(int index, int suits, int oldParentWeight, int newParentWeight,
                                    int& change, int step) {
    if (handGroups.empty() || !validIndex(index)) return false;
    bool heldAll = true;
    forEachCombination(suits, [&](int combination) {
        bool held = false;
        const int weight = weightOf(index, combination, held);
        if (!held) {
            heldAll = false;
            return;
        }
        const int cap = GetParentWeight(index, combination);
        int target;
        if (step != 0) {
            target = weight + step;
            if (target < 0 || target > cap) target = weight;  // no room for this step here
        } else {
            target = oldParentWeight > 0 ? static_cast<int>(static_cast<double>(weight) *
                                                            newParentWeight / oldParentWeight)
                                         : weight;
            target = std::clamp(target, 0, std::max(cap, 0));
        }
        change = target - weight;
        if (target == weight) return;
        moveCombination(index, combination, true, weight, target);
        updateChildWeights(index, combination, weight, target);
    });
    return heldAll;
}

void HandRangeInTree::updateWeightsIgnoringChanges(int index, int suits, int oldParentWeight,
                                                   int newParentWeight) {
    int change = 0;
    updateWeights(index, suits, oldParentWeight, newParentWeight, change, 0);
}

void HandRangeInTree::updateChildWeights(int index, int suits, int oldWeight, int newWeight) {
    if (owner->GetChildren().empty() || !validIndex(index)) return;
    forEachCombination(suits, [&](int combination) {
        updateChildWeightsOfCombination(index, combination, oldWeight, newWeight);
    });
}

void HandRangeInTree::updateChildWeightsOfCombination(int index, int combination, int oldWeight,
                                                      int newWeight) {
    int remainder = newWeight - oldWeight;
    bool anyHeld = false;
    int oldSum = 0;
    forEachChildRange([&](HandRangeInTree& range) {
        if (range.owner->GetParent() != owner) {
            // Below an internal reference: rescaled, but no part in the remainder.
            range.updateWeightsIgnoringChanges(index, combination, oldWeight, newWeight);
            return;
        }
        bool held = false;
        const int before = range.weightOf(index, combination, held);
        int change = 0;
        if (range.updateWeights(index, combination, oldWeight, newWeight, change, 0)) {
            anyHeld = true;
            oldSum += before;
            remainder -= change;
        }
    });
    // The children shared the old weight exactly: hand out what the truncation left, one
    // thousandth at a time in child order, so that they share the new weight exactly.
    if (remainder == 0 || !anyHeld || oldSum != oldWeight) return;
    const int step = remainder > 0 ? 1 : -1;
    for (int pass = 0; pass < kMaxRemainderPasses; ++pass) {
        bool moved = false;
        for (const auto& child : owner->GetChildren()) {
            if (child->GetNodeType() != TreeNodeType::Range) continue;
            int change = 0;
            if (static_cast<TreeRangeNode&>(*child).GetRange().updateWeights(index, combination, 0,
                                                                             0, change, step) &&
                change != 0) {
                moved = true;
                remainder -= change;
                if (remainder == 0) return;
            }
        }
        if (!moved) return;
    }
}

void HandRangeInTree::removeAllSuitsInChildren(int index) {
    forEachChildRange([index](HandRangeInTree& child) { child.RemoveAllWeightSuits(index); });
}

void HandRangeInTree::removeSuitsInChildren(int index, int suits) {
    forEachChildRange([index, suits](HandRangeInTree& child) {
        child.RemoveSuitsFromAllWeightGroups(index, suits);
    });
}

}  // namespace backend::range
