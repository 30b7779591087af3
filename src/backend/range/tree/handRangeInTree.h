#pragma once

// The range of a range node. It is a HandRange that knows its node and keeps three tree rules on
// every change made through the nine virtual change operations:
//
// 1. Cap: a range never raises a combination above the weight at which its parent range holds
//    it; a combination that the parent range does not hold cannot be added.
// 2. Exclusive siblings: when an exclusive range raises a combination, its siblings' weights for
//    it are lowered, in sibling order, so that together they fit within the parent's weight. A
//    reference sibling counts with its target's weight but is not lowered; a sibling with no range
//    (a folder) holds nothing and is passed over.
// 3. Propagation: removing combinations removes them from every range below; changing a
//    combination's weight rescales it in the ranges below.
//
// The parent range is the range of the node's parent when that is a range node, the target's
// range when the parent is an internal reference, and none otherwise. The child ranges are the
// ranges whose parent range this is: those of the node's range-node children and of the range
// nodes directly below internal references that target the node, wherever they are below it.
//
// The range is always a member of its node: it cannot be copied on its own, and assigning a
// range to it goes through SetHandGroups (so the rules apply) and keeps the node.

#include <cstdint>

#include "backend/range/handRange.h"

namespace backend::range {

class TreeRangeNode;

class HandRangeInTree : public HandRange {
public:
    // The empty range of the node.
    explicit HandRangeInTree(TreeRangeNode& owner);
    // A copy of the source's groups and cached count, bound to another node.
    HandRangeInTree(const HandRangeInTree& source, TreeRangeNode& owner);
    HandRangeInTree(const HandRangeInTree&) = delete;
    // Assignment applies the tree rules to the new content and keeps this range's node.
    HandRangeInTree& operator=(const HandRangeInTree& other);
    using HandRange::operator=;
    ~HandRangeInTree() override;

    // ----- The nine change operations under the tree rules. -----
    // Empties this range and every range below it.
    void Clear() override;
    // Empties the group of that weight here and in every range below; the combinations this range
    // loses are also removed from every group of the ranges below.
    void Clear(int weight) override;
    // One full-weight group onto a range of one full-weight group: written class by class.
    // Otherwise this range and every range below are emptied and the groups written one by one.
    void SetHandGroups(const HandGroups& groups) override;
    void SetHandGroups(HandGroups&& groups) override;
    void RemoveAllWeightSuits(int index) override;
    // The combinations really removed here are removed from every group of every range below.
    void RemoveSuits(int index, int suits, int weight) override;
    void RemoveSuitsFromAllWeightGroups(int index, int suits) override;
    // Sets each combination to the weight by the single-combination rule (addSuitsNoSplit).
    void AddSuits(int index, int suits, int weight) override;
    // Each combination goes to its parent weight minus the given weight (1000 minus it without a
    // parent range or when the parent range does not hold it).
    void inverseSuits(int index, int suits, int weight) override;
    // Puts the whole range through the rules again against its current parent and siblings (after
    // its node was placed under a new parent); the child ranges are not revisited.
    virtual void revalidate();

    // ----- The rules. -----
    // Sets one combination to the weight: raises are capped at the parent weight, lowerings are
    // not; the change is carried into the child ranges; an exclusive range then lowers its
    // siblings in their order to the budget its parent leaves. A weight of 0 (or less) removes the
    // combination.
    void addSuitsNoSplit(int index, int combination, int weight);
    // Moves the given combinations of this range for a change of the parent's weight from old to
    // new (proportionally, truncated) or, with a step that is not 0, by that step. A combination
    // never ends above its parent weight nor below 0. change receives the last change made;
    // returns whether this range held every given combination.
    bool updateWeights(int index, int suits, int oldParentWeight, int newParentWeight, int& change,
                       int step);
    void updateWeightsIgnoringChanges(int index, int suits, int oldParentWeight,
                                      int newParentWeight);
    // Carries a weight change of this range's combinations into the child ranges, then hands the
    // truncation remainder out one thousandth at a time when the range-node children shared the
    // old weight exactly.
    void updateChildWeights(int index, int suits, int oldWeight, int newWeight);
    void removeAllSuitsInChildren(int index);
    void removeSuitsInChildren(int index, int suits);

    // ----- Reading the tree around the range. -----
    const TreeRangeNode& GetOwner() const { return *owner; }
    // The parent range, null when there is none.
    const HandRangeInTree* GetParentRange() const;
    // The weight of the group holding the combination (container order); 0 when none does.
    int GetWeightOfCombination(int index, int combination) const;
    bool HoldsCombination(int index, int combination) const;
    // The parent range's weight for the combination: 0 when it does not hold it, 1000 without a
    // parent range.
    int GetParentWeight(int index, int combination) const;

    // The siblings the exclusive rule has visited on the calling thread so far: the rule's cost,
    // for the checks that readers stay linear in their input.
    static std::uint64_t SiblingVisits();

private:
    // Whether revalidate would leave every group as it is: every combination within its parent
    // weight and in one group above 0, and no siblings to lower.
    bool fitsRules() const;
    int weightOf(int index, int combination, bool& held) const;
    // Takes the combination out of its group and puts it into the group of the weight (0
    // removes it).
    void moveCombination(int index, int combination, bool held, int from, int to);
    void updateChildWeightsOfCombination(int index, int combination, int oldWeight, int newWeight);
    template <class Function>
    void forEachChildRange(Function&& function);

    TreeRangeNode* owner;
};

}  // namespace backend::range
