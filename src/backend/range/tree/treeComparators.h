#pragma once

#include "backend/range/tree/treeNode.h"

namespace backend::range::treeComparators {

// A three-way order of subtrees with external references replaced by their targets: -1 when the
// first orders first, 1 when the second does, 0 when they are equivalent. Equal subtrees compare
// 0, but the order is coarser than equality (folder names are compared by length only), so
// callers use it to find candidates and decide by Tree::EqualsResolvingExternalReferences.
int compareNodesResolvingExternalReferences(const TreeNode& first, const TreeNode& second);

}  // namespace backend::range::treeComparators
