/*
 * Moves editing to another range before the node being edited is removed from the tree. A handler
 * on the model's row removal signal asks for the current node, lets the search decide whether it
 * is affected and which range replaces it, and then calls the switch callback.
 */
#include "ui/model/handRange/rangeTreeEditGuard.h"

#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handRange/handRangeTreeModel.h"

namespace ui::rangeTreeEditGuard {

using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;

TreeRangeNode* survivingRange(TreeNode& root, TreeNode& parent, int first, int last,
                              const TreeNode* edited, bool& affected) {
    affected = false;
    if (edited == nullptr) return nullptr;
    const auto& children = parent.GetChildren();
    for (int row = first; row <= last && row < static_cast<int>(children.size()); ++row) {
        // The walk starts at the edited node itself and climbs, so removing either it or an
        // ancestor counts.
        for (const TreeNode* n = edited; n != nullptr; n = n->GetParent()) {
            if (n == children[static_cast<std::size_t>(row)].get()) affected = true;
        }
    }
    if (!affected) return nullptr;
    // The nearest range at or above the removal point is preferred, since these nodes stay in the
    // tree.
    for (TreeNode* n = &parent; n != nullptr; n = n->GetParent()) {
        if (n->GetNodeType() == TreeNodeType::Range) return static_cast<TreeRangeNode*>(n);
    }
    const auto& top = root.GetChildren();
    for (int row = 0; row < static_cast<int>(top.size()); ++row) {
        // Top-level rows are being removed themselves when the parent is the root: removing rows 0
        // to 1 of three leaves only row 2 as a candidate.
        if (&parent == &root && row >= first && row <= last) continue;
        if (top[static_cast<std::size_t>(row)]->GetNodeType() == TreeNodeType::Range) {
            return static_cast<TreeRangeNode*>(top[static_cast<std::size_t>(row)].get());
        }
    }
    return nullptr;
}

QMetaObject::Connection install(HandRangeTreeModel& model, std::function<const TreeNode*()> current,
                                std::function<void(TreeRangeNode*)> switchTo) {
    HandRangeTreeModel* target = &model;
    // The direct connection runs the handler while the doomed nodes still exist, which the
    // ancestor walk relies on.
    return QObject::connect(
        &model, &QAbstractItemModel::rowsAboutToBeRemoved, &model,
        [target, current = std::move(current), switchTo = std::move(switchTo)](
            const QModelIndex& parent, int first, int last) {
            TreeNode& root = target->GetTree().GetRoot();
            TreeNode& parentNode =
                parent.isValid() ? *static_cast<TreeNode*>(parent.internalPointer()) : root;
            bool affected = false;
            TreeRangeNode* replacement =
                survivingRange(root, parentNode, first, last, current(), affected);
            // The replacement may be null when no range is left, so the callback must accept null.
            if (affected) switchTo(replacement);
        },
        Qt::DirectConnection);
}

}  // namespace ui::rangeTreeEditGuard
