#include "ui/view/rangeTree/handRangeTreeView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPersistentModelIndex>

#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/treeNodeMimeData.h"
#include "ui/utility/dialogHelper.h"

namespace ui {

HandRangeTreeView::HandRangeTreeView(QWidget* parent) : QTreeView(parent) {
    header()->hide();
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setEditTriggers(editTriggers() & ~QAbstractItemView::DoubleClicked);
    setDragDropOverwriteMode(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void HandRangeTreeView::setModel(QAbstractItemModel* model) {
    QObject::disconnect(refusalConnection);
    QTreeView::setModel(model);
    if (auto* treeModel = qobject_cast<HandRangeTreeModel*>(model)) {
        refusalConnection = connect(treeModel, &HandRangeTreeModel::changeRefused, this,
                                    [this](const QString& message) {
                                        // Told once, by the view the user works in.
                                        if (!isVisible()) return;
                                        dialogHelper::warning(this, tr("Range tree"), message);
                                    });
    }
}

void HandRangeTreeView::SetPickOnly(bool pickOnly) {
    setDragEnabled(!pickOnly);
    setAcceptDrops(!pickOnly);
    setDragDropMode(pickOnly ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
    setEditTriggers(pickOnly ? QAbstractItemView::NoEditTriggers
                             : (QAbstractItemView::EditKeyPressed));
}

void HandRangeTreeView::ExpandIndex(const QModelIndex& index) {
    if (index.model() == nullptr) return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) {
        if (!isExpanded(p)) expand(p);
    }
}

bool HandRangeTreeView::isOwnDrag(const QDropEvent* event) const {
    if (event->source() == this) return true;
    const auto* payload = qobject_cast<const TreeNodeMimeData*>(event->mimeData());
    return dragging && payload != nullptr && payload->GetSourceModel() == model();
}

void HandRangeTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (isOwnDrag(event)) event->setDropAction(Qt::MoveAction);
    QTreeView::dragEnterEvent(event);
}

void HandRangeTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (isOwnDrag(event)) event->setDropAction(Qt::MoveAction);
    QTreeView::dragMoveEvent(event);
}

void HandRangeTreeView::dropEvent(QDropEvent* event) {
    if (isOwnDrag(event)) event->setDropAction(Qt::MoveAction);
    QTreeView::dropEvent(event);
    event->accept();
}

Qt::DropAction HandRangeTreeView::execDrag(QDrag* drag, Qt::DropActions supportedActions,
                                           Qt::DropAction defaultAction) {
    return drag->exec(supportedActions, defaultAction);
}

void HandRangeTreeView::startDrag(Qt::DropActions supportedActions) {
    QAbstractItemModel* itemModel = model();
    if (itemModel == nullptr || selectionModel() == nullptr) return;
    QModelIndexList indexes;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (itemModel->flags(index) & Qt::ItemIsDragEnabled) indexes.append(index);
    }
    if (indexes.size() != 1) return;
    auto* treeModel = qobject_cast<HandRangeTreeModel*>(itemModel);
    // A drop that another view left behind in this model must not be reported by this drag.
    if (treeModel != nullptr) treeModel->ClearPendingDrop();
    QMimeData* data = itemModel->mimeData(indexes);
    if (data == nullptr) return;
    const QPersistentModelIndex dragged(indexes.front());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    dragging = true;
    execDrag(drag, supportedActions, Qt::MoveAction);
    dragging = false;
    drag->deleteLater();
    if (treeModel == nullptr) return;
    if (treeModel->HasPendingDrop() &&
        treeModel->GetPendingDropType() == HandRangeTreeModel::Moved && dragged.isValid()) {
        treeModel->removeRows(dragged.row(), 1, dragged.parent());
    }
    treeModel->EmitDropSignal();
}

}  // namespace ui
