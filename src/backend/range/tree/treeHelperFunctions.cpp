/*
 * Looks through references to the range nodes behind them, compares two nodes without their
 * children, and turns range nodes into engine input. equalContents supplies the per-node test for
 * TreeNode::EqualSubTreeContentResolvingExternalReferences, which compares child counts and walks
 * the children itself.
 */
#include "backend/range/tree/treeHelperFunctions.h"

#include <stdexcept>

#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::range::treeHelperFunctions {

namespace {

// Gives 0 for a node without parent and 1 for a child of the root.
int depth(const TreeNode* node) {
    int ancestors = 0;
    for (const TreeNode* n = node->GetParent(); n != nullptr; n = n->GetParent()) ++ancestors;
    return ancestors;
}

}  // namespace

std::optional<std::reference_wrapper<const TreeRangeNode>> getRangeNodeOfRangeNodeOrRangeRefNode(
    const TreeNode& node) {
    switch (node.GetNodeType()) {
        case TreeNodeType::Range:
            return std::cref(static_cast<const TreeRangeNode&>(node));
        case TreeNodeType::ExternalReference:
            return std::cref(*static_cast<const TreeRangeExternalReferenceNode&>(node).GetTarget());
        case TreeNodeType::InternalReference: {
            const TreeRangeNode* target =
                static_cast<const TreeRangeInternalReferenceNode&>(node).GetTarget();
            // A detached internal reference has no target, so null must be caught before the
            // dereference below.
            if (target == nullptr) return std::nullopt;
            return std::cref(*target);
        }
        default:
            return std::nullopt;
    }
}

// Overload resolution picks this version for a non-const node, so a caller that only wants to read
// through an external reference has to pass the node as const, or it gets the exception.
std::optional<std::reference_wrapper<TreeRangeNode>> getRangeNodeOfRangeNodeOrRangeRefNode(
    TreeNode& node) {
    switch (node.GetNodeType()) {
        case TreeNodeType::Range:
            return std::ref(static_cast<TreeRangeNode&>(node));
        case TreeNodeType::ExternalReference:
            throw std::logic_error("The target of an external reference cannot be changed.");
        case TreeNodeType::InternalReference: {
            TreeRangeNode* target = static_cast<TreeRangeInternalReferenceNode&>(node).GetTarget();
            if (target == nullptr) return std::nullopt;
            return std::ref(*target);
        }
        default:
            return std::nullopt;
    }
}

bool equalContents(const TreeNode& first, const TreeNode& second) {
    const TreeNodeType kind = first.GetNodeType();
    // Equal kinds make the casts of both nodes below valid.
    if (kind != second.GetNodeType()) return false;
    switch (kind) {
        case TreeNodeType::Base:
            return first.GetNote() == second.GetNote();
        case TreeNodeType::Folder:
            return first.GetNote() == second.GetNote() &&
                   static_cast<const TreeFolderNode&>(first).GetName() ==
                       static_cast<const TreeFolderNode&>(second).GetName();
        case TreeNodeType::Range: {
            const auto& a = static_cast<const TreeRangeNode&>(first);
            const auto& b = static_cast<const TreeRangeNode&>(second);
            return a.GetNote() == b.GetNote() && a.GetName() == b.GetName() &&
                   a.GetColor() == b.GetColor() && a.IsExclusive() == b.IsExclusive() &&
                   a.IsWeightModeEnabled() == b.IsWeightModeEnabled() &&
                   a.GetRange() == b.GetRange();
        }
        case TreeNodeType::ExternalReference:
            return false;
        case TreeNodeType::InternalReference: {
            const TreeRangeNode* a =
                static_cast<const TreeRangeInternalReferenceNode&>(first).GetTarget();
            const TreeRangeNode* b =
                static_cast<const TreeRangeInternalReferenceNode&>(second).GetTarget();
            // Two references without a target are equal; one with and one without are not.
            if (a == nullptr || b == nullptr) return a == b;
            // Only the distance from the top is compared: when two trees are walked in step from
            // their roots, targets at the same depth above matching references are at the same
            // place. Their contents are compared when the walk passes them.
            return depth(a) == depth(b);
        }
    }
    return false;
}

std::vector<std::vector<backend::intensiveCalculations::WeightedHand<double>>>
convertRangeNodesToWeightedRanges(std::vector<TreeRangeNode*> nodes) {
    std::vector<std::vector<backend::intensiveCalculations::WeightedHand<double>>> ranges;
    ranges.reserve(nodes.size());
    for (const TreeRangeNode* node : nodes) {
        // Throwing rather than skipping keeps entry i of the result belonging to node i.
        if (node == nullptr) throw std::invalid_argument("A range node to convert is null.");
        ranges.push_back(HandRangeWeightedStringsAccessor(node->GetRange()).GetWeighedHands());
    }
    return ranges;
}

}  // namespace backend::range::treeHelperFunctions
