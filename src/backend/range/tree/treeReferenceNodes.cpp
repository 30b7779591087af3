/*
 * Copies and compares reference nodes and keeps internal references tied to the right ancestor. An
 * external reference passes its target pointer on unchanged. An internal reference holds either a
 * target or, while detached, the number of steps to it, and a copy turns those steps back into a
 * target by climbing from its new parent. Detaching and attaching are left to TreeNode, the friend
 * class that moves subtrees.
 */
#include "backend/range/tree/treeReferenceNodes.h"

#include <stdexcept>

#include "backend/range/tree/treeRangeNode.h"

namespace backend::range {

// ----- External reference -----

TreeRangeExternalReferenceNode::TreeRangeExternalReferenceNode(const TreeRangeNode& target)
    : target(&target) {}

TreeRangeExternalReferenceNode::TreeRangeExternalReferenceNode(
    const TreeRangeExternalReferenceNode& source, TreeNode* newParent)
    : TreeNode(source, newParent), target(source.target) {
    copyChildrenFrom(source);
}

std::unique_ptr<TreeNode> TreeRangeExternalReferenceNode::Clone() const {
    return std::make_unique<TreeRangeExternalReferenceNode>(*this, nullptr);
}

bool TreeRangeExternalReferenceNode::EqualSubTreeContentResolvingExternalReferences(
    const TreeNode& other) const {
    // The reference's own note and children play no part. If the other node is an external
    // reference as well, the target's override resolves it.
    return target->EqualSubTreeContentResolvingExternalReferences(other);
}

std::unique_ptr<TreeNode> TreeRangeExternalReferenceNode::CloneWithParent(
    TreeNode& newParent) const {
    return std::make_unique<TreeRangeExternalReferenceNode>(*this, &newParent);
}

// ----- Internal reference -----

TreeRangeInternalReferenceNode::TreeRangeInternalReferenceNode(TreeRangeNode& target)
    : target(&target) {}

TreeRangeInternalReferenceNode::TreeRangeInternalReferenceNode(
    const TreeRangeInternalReferenceNode& source, TreeNode& newParent)
    : TreeNode(source, &newParent), target(nullptr) {
    // Works for a detached source too, which reports its kept distance. With 2 steps and a new
    // parent that has no parent itself, the climb runs out and the copy stays detached with 2.
    const int steps = source.GetStepsUpward();
    if (TreeRangeNode* found = findTargetByDistance(steps)) {
        target = found;
    } else {
        detachedSteps = steps;
    }
    copyChildrenFrom(source);
}

std::unique_ptr<TreeNode> TreeRangeInternalReferenceNode::Clone() const {
    throw std::runtime_error("internal error");
}

std::unique_ptr<TreeNode> TreeRangeInternalReferenceNode::CloneWithParent(
    TreeNode& newParent) const {
    return std::make_unique<TreeRangeInternalReferenceNode>(*this, newParent);
}

int TreeRangeInternalReferenceNode::GetStepsUpward() const {
    if (target == nullptr) return detachedSteps;
    int steps = 0;
    // A target that is the grandparent gives 2. A reference that has a target but no parent yet
    // gives 0.
    for (const TreeNode* node = this; node->GetParent() != nullptr; node = node->GetParent()) {
        ++steps;
        if (node->GetParent() == target) break;
    }
    return steps;
}

TreeRangeNode* TreeRangeInternalReferenceNode::findTargetByDistance(int steps) const {
    const TreeNode* node = this;
    for (int k = 0; k < steps && node != nullptr; ++k) node = node->GetParent();
    // Must come before the type check: with 0 steps the node is still the reference itself, which
    // would be rejected as a non-range target.
    if (node == nullptr || steps <= 0) return nullptr;
    if (node->GetNodeType() != TreeNodeType::Range) {
        throw std::logic_error(
            "An internal reference would have no range node as its target here.");
    }
    return const_cast<TreeRangeNode*>(static_cast<const TreeRangeNode*>(node));
}

// The caller has to measure the distance beforehand, while the target and the parent chain are
// still intact; GetStepsUpward cannot work it out afterwards.
void TreeRangeInternalReferenceNode::detach(int steps) {
    target = nullptr;
    detachedSteps = steps;
}

void TreeRangeInternalReferenceNode::attach(TreeRangeNode& node) {
    target = &node;
    detachedSteps = 0;
}

}  // namespace backend::range
