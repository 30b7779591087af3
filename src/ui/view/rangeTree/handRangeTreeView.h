#pragma once

// The tree widget of a range tree. A drag inside one view moves the node: the model puts a copy
// at the drop place and records the drop as Moved; this view then removes the dragged row itself
// (found again through a persistent index taken when the drag started) and lets the model report
// the finished drop once. A drop the model copied or refused leaves the dragged node alone.

#include <QTreeView>

class QDrag;

namespace ui {

class HandRangeTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit HandRangeTreeView(QWidget* parent = nullptr);

    // A range-tree model's refused changes (HandRangeTreeModel::changeRefused) are told in one
    // message box, by one shown view of the model: the one the drop was made in, else one in the
    // active window.
    void setModel(QAbstractItemModel* model) override;

    // Expands every collapsed ancestor of the index so that it becomes visible.
    void ExpandIndex(const QModelIndex& index);
    // A view that only picks: no drag, no drop, no editor.
    void SetPickOnly(bool pickOnly);
    bool IsDragging() const { return dragging; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // The drag loop; returns when the drag has ended.
    virtual Qt::DropAction execDrag(QDrag* drag, Qt::DropActions supportedActions,
                                    Qt::DropAction defaultAction);

private:
    bool isOwnDrag(const QDropEvent* event) const;

    bool dragging = false;
};

}  // namespace ui
