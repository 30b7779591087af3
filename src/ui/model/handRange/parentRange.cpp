/*
 * Finds the range that a node's parent stands for by switching on the parent's node type. The
 * result starts as None with a null range, and only a parent that supplies a range or lacks its
 * target changes that.
 */
#include "ui/model/handRange/parentRange.h"

#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace ui::parentRange {

Lookup find(const backend::range::TreeRangeNode* node) {
    using backend::range::TreeNodeType;
    Lookup lookup;
    if (node == nullptr || node->GetParent() == nullptr) return lookup;
    const backend::range::TreeNode* parent = node->GetParent();
    switch (parent->GetNodeType()) {
        case TreeNodeType::Range:
            lookup.kind = Lookup::Kind::Available;
            // The pointer refers to the range inside the parent node, so it must not outlive that
            // node.
            lookup.range = &static_cast<const backend::range::TreeRangeNode*>(parent)->GetRange();
            break;
        case TreeNodeType::InternalReference: {
            const auto* target =
                static_cast<const backend::range::TreeRangeInternalReferenceNode*>(parent)
                    ->GetTarget();
            if (target != nullptr) {
                lookup.kind = Lookup::Kind::Available;
                lookup.range = &target->GetRange();
            } else {
                // The range stays null, so callers must check the kind or the pointer before using
                // it.
                lookup.kind = Lookup::Kind::Unresolved;
            }
            break;
        }
        default:
            break;
    }
    return lookup;
}

}  // namespace ui::parentRange
