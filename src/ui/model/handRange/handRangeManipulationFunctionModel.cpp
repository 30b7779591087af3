/*
 * Edits a tree node's range in place and reports the edit through rangeChanged. Inverse and
 * AddRemainder go through change, which can put the outcome to a guard first; Clear edits directly
 * and asks no guard. The node is held by plain pointer and can be replaced between calls.
 */
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"

#include "backend/range/handRange.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handRange/parentRange.h"

namespace ui {

HandRangeManipulationFunctionModel::HandRangeManipulationFunctionModel(
    backend::range::TreeRangeNode* rangeNode, QObject* parent)
    : QObject(parent), node(rangeNode) {}

void HandRangeManipulationFunctionModel::Clear() {
    if (node == nullptr) return;
    node->GetRange().Clear();
    emit rangeChanged();
}

void HandRangeManipulationFunctionModel::Inverse() {
    if (node == nullptr) return;
    change([](backend::range::HandRange& range) { range.Inverse(); });
}

void HandRangeManipulationFunctionModel::AddRemainder() {
    const parentRange::Lookup parent = parentRange::find(node);
    if (parent.kind != parentRange::Lookup::Kind::Available) return;

    // A copy, so the parent keeps its range. With AA, KK and QQ at 100 % in the parent and KK at
    // 100 % in one sibling, AA and QQ are left to add.
    backend::range::HandRange remainder(*parent.range);
    for (const backend::range::TreeNode* sibling :
         static_cast<const backend::range::TreeNode*>(node)->GetSiblings()) {
        if (sibling->GetNodeType() != backend::range::TreeNodeType::Range) continue;
        remainder -= static_cast<const backend::range::TreeRangeNode*>(sibling)->GetRange();
    }
    change([&remainder](backend::range::HandRange& range) { range += remainder; });
}

// With a guard the edit runs twice, on the trial and then on the real range, so it must have the
// same effect both times. The node must not be null here.
void HandRangeManipulationFunctionModel::change(
    const std::function<void(backend::range::HandRange&)>& edit) {
    if (changeGuard) {
        backend::range::HandRange trial(node->GetRange());
        edit(trial);
        if (!changeGuard(trial)) return;
    }
    // Made on the node's own range, so that the tree rules carry it into the ranges around it
    // (assigning the trial would empty the ranges below first).
    edit(node->GetRange());
    emit rangeChanged();
}

}  // namespace ui
