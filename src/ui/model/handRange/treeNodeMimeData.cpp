/*
 * Carries a dragged tree node as plain pointers beside a persistent index of its row, and gives
 * the node's name as text. The pointers do not keep the node alive, so a drop has to ask
 * IsSourceAlive before it uses the node.
 */
#include "ui/model/handRange/treeNodeMimeData.h"

#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"

namespace ui {

const QString TreeNodeMimeData::TREE_FORMAT = QStringLiteral("text/x-tree");
const QString TreeNodeMimeData::TEXT_MIME_FORMAT = QStringLiteral("text/html");

TreeNodeMimeData::TreeNodeMimeData(const QModelIndex& parentIndex, int row,
                                   const backend::range::Tree* tree,
                                   const backend::range::TreeNode* node)
    : parentIndex(parentIndex),
      row(row),
      tree(tree),
      node(node),
      formatList{TEXT_MIME_FORMAT, TREE_FORMAT} {}

QStringList TreeNodeMimeData::formats() const {
    return formatList;
}

bool TreeNodeMimeData::IsSourceAlive() const {
    // Pointers are only compared here, so a node that is gone is not touched. The test relies on
    // the source model storing the node as the internal pointer of its indexes.
    return node != nullptr && sourceIndex.isValid() && sourceIndex.internalPointer() == node;
}

QVariant TreeNodeMimeData::retrieveData(const QString& mimeType, QVariant::Type) const {
    // TREE_FORMAT is listed by formats() but gives an empty variant.
    if (node == nullptr || mimeType != TEXT_MIME_FORMAT) return {};
    switch (node->GetNodeType()) {
        case backend::range::TreeNodeType::Folder:
            return QString::fromStdString(
                static_cast<const backend::range::TreeFolderNode*>(node)->GetName());
        case backend::range::TreeNodeType::Range:
            return QString::fromStdString(
                static_cast<const backend::range::TreeRangeNode*>(node)->GetName());
        default:
            return {};
    }
}

}  // namespace ui
