#pragma once

// Helpers on range nodes and on lists of them.

#include <functional>
#include <optional>
#include <vector>

#include "backend/intensiveCalculations/weightedHand.h"
#include "backend/range/tree/treeNode.h"

namespace backend::range {

class TreeRangeNode;

namespace treeHelperFunctions {

// The node itself for a range node, the target for an external or internal reference, empty for
// a base or folder node (and for a detached internal reference).
std::optional<std::reference_wrapper<const TreeRangeNode>> getRangeNodeOfRangeNodeOrRangeRefNode(
    const TreeNode& node);
// The same for changing the range node. An external reference's target belongs to another tree
// and is read-only: throws std::logic_error for an external reference.
std::optional<std::reference_wrapper<TreeRangeNode>> getRangeNodeOfRangeNodeOrRangeRefNode(
    TreeNode& node);

// Whether the two nodes' own contents are equal, children not considered: notes for base nodes;
// notes and names for folders; notes, names, colours, flags and ranges for range nodes; the
// targets' depths for internal references; external references never.
bool equalContents(const TreeNode& first, const TreeNode& second);

// The engine's input for each node, in the order of the nodes: one record per weight group of
// the node's range, in the group container's order. Throws std::invalid_argument for a null node.
std::vector<std::vector<backend::intensiveCalculations::WeightedHand<double>>>
convertRangeNodesToWeightedRanges(std::vector<TreeRangeNode*> nodes);

}  // namespace treeHelperFunctions
}  // namespace backend::range
