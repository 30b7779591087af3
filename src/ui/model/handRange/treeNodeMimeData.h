#pragma once

// The drag payload of a range tree view. Payloads never leave the process: a drop reads the
// dragged node straight from the payload, after checking through the persistent source index that
// the dragged row still exists.

#include <QMimeData>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStringList>

namespace backend::range {
class Tree;
class TreeNode;
}  // namespace backend::range

namespace ui {

class TreeNodeMimeData : public QMimeData {
    Q_OBJECT
public:
    static const QString TREE_FORMAT;       // "text/x-tree"
    static const QString TEXT_MIME_FORMAT;  // "text/html"

    TreeNodeMimeData(const QModelIndex& parentIndex, int row, const backend::range::Tree* tree,
                     const backend::range::TreeNode* node);

    QStringList formats() const override;

    const QModelIndex& GetParentIndex() const { return parentIndex; }
    int GetRow() const { return row; }
    const backend::range::Tree* GetTree() const { return tree; }
    const backend::range::TreeNode* GetNode() const { return node; }
    // The dragged row as it is now (follows moves of the row, invalid once it is removed).
    const QPersistentModelIndex& GetSourceIndex() const { return sourceIndex; }
    // The model the drag started in, null when none.
    const QAbstractItemModel* GetSourceModel() const { return sourceIndex.model(); }
    // Set by the model that creates the payload.
    void SetSourceIndex(const QPersistentModelIndex& index) { sourceIndex = index; }
    // True while the dragged row still exists and still holds the dragged node.
    bool IsSourceAlive() const;

protected:
    QVariant retrieveData(const QString& mimeType, QVariant::Type type) const override;

private:
    QModelIndex parentIndex;
    int row;
    const backend::range::Tree* tree;
    const backend::range::TreeNode* node;
    QStringList formatList;
    QPersistentModelIndex sourceIndex;
};

}  // namespace ui
