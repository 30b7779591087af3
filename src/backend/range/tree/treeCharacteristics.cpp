/*
 * Counts folders and range nodes in one recursive walk that adds into a single TreeNumbers,
 * telling groups from ranges by the kind of the node directly above.
 */
#include "backend/range/tree/treeCharacteristics.h"

#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::range::treeCharacteristics {

namespace {

void count(const TreeNode& node, bool reachedThroughRange, TreeNumbers& numbers) {
    const TreeNode* reached = &node;
    while (reached->GetNodeType() == TreeNodeType::ExternalReference) {
        reached = static_cast<const TreeRangeExternalReferenceNode*>(reached)->GetTarget();
    }
    const TreeNodeType kind = reached->GetNodeType();
    if (kind == TreeNodeType::Range) {
        ++(reachedThroughRange ? numbers.numberOfGroups : numbers.numberOfRanges);
    } else if (kind == TreeNodeType::Folder) {
        ++numbers.numberOfFolders;
    }
    // Only the direct parent sets the flag: a range with two range children gives one range and
    // two groups, but a range in a folder below a range counts as a range. Internal references add
    // nothing themselves, yet their children are walked.
    for (const auto& child : reached->GetChildren()) {
        count(*child, kind == TreeNodeType::Range, numbers);
    }
}

}  // namespace

TreeNumbers retrieveNumbers(const Tree& tree) {
    TreeNumbers numbers;
    count(tree.GetRoot(), false, numbers);
    return numbers;
}

}  // namespace backend::range::treeCharacteristics
