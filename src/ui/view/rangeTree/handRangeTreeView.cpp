/*
 * Makes a drag within a range tree end as a move, and shows a model's refused changes in a single
 * message box. startDrag hands the model's mime data to a blocking drag loop, during which the
 * drag and drop handlers force the move action for the view's own drag. When the loop returns,
 * startDrag reads the drop the model recorded, removes the source row if it was a move, and has
 * the model report the result. Views of one model share a RefusalTeller, where setModel registers
 * them and dropEvent notes the view a drop is running in.
 */
#include "ui/view/rangeTree/handRangeTreeView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/treeNodeMimeData.h"
#include "ui/utility/dialogHelper.h"

namespace ui {

namespace {

constexpr const char* kRefusalTellerName = "rangeTreeRefusalTeller";

// Tells a range-tree model's refused changes (HandRangeTreeModel::changeRefused) once each, in
// one of the shown views of the model (two range windows may show the same tree): the view a
// drop is being made in, else a shown view in the active window, else the first shown view. A
// child of the model, found by its name.
class RefusalTeller : public QObject {
public:
    explicit RefusalTeller(HandRangeTreeModel& model) : QObject(&model) {
        setObjectName(QLatin1String(kRefusalTellerName));
        connect(&model, &HandRangeTreeModel::changeRefused, this,
                [this](const QString& message) { tell(message); });
    }

    // Creates the teller on first use. The model owns it as its parent, so callers never delete
    // it. The cast is dynamic_cast because the class has no Q_OBJECT, without which qobject_cast
    // cannot recognise it.
    static RefusalTeller& of(HandRangeTreeModel& model) {
        for (QObject* child : model.children()) {
            if (child->objectName() == QLatin1String(kRefusalTellerName)) {
                if (auto* teller = dynamic_cast<RefusalTeller*>(child)) return *teller;
            }
        }
        return *new RefusalTeller(model);
    }

    // Forgetting first keeps a view from being listed twice when the same model is set again.
    void Add(HandRangeTreeView* view) {
        Forget(view);
        views.emplace_back(view);
    }
    // Also clears out entries whose view has been destroyed, since a QPointer turns null by
    // itself; views therefore need not sign off in a destructor.
    void Forget(HandRangeTreeView* view) {
        views.erase(std::remove_if(views.begin(), views.end(),
                                   [view](const QPointer<HandRangeTreeView>& known) {
                                       return known.isNull() || known == view;
                                   }),
                    views.end());
    }

    // The view a drop is being made in, while it lasts.
    QPointer<HandRangeTreeView> dropping;

private:
    // The three steps run in order of preference, and each is passed over once a view is chosen.
    // With no visible view the message is dropped.
    void tell(const QString& message) {
        HandRangeTreeView* chosen = nullptr;
        if (dropping != nullptr && dropping->isVisible()) chosen = dropping;
        for (const QPointer<HandRangeTreeView>& view : views) {
            if (chosen != nullptr) break;
            if (view != nullptr && view->isVisible() && view->isActiveWindow()) chosen = view;
        }
        for (const QPointer<HandRangeTreeView>& view : views) {
            if (chosen != nullptr) break;
            if (view != nullptr && view->isVisible()) chosen = view;
        }
        if (chosen == nullptr) return;
        dialogHelper::warning(chosen, HandRangeTreeView::tr("Range tree"), message);
    }

    std::vector<QPointer<HandRangeTreeView>> views;
};

}  // namespace

HandRangeTreeView::HandRangeTreeView(QWidget* parent) : QTreeView(parent) {
    header()->hide();
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // A double click must not open the name editor; the other default triggers stay.
    setEditTriggers(editTriggers() & ~QAbstractItemView::DoubleClicked);
    setDragDropOverwriteMode(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The view signs off before the base class call, because afterwards model() already returns the
// new model and the old teller would keep listing this view.
void HandRangeTreeView::setModel(QAbstractItemModel* model) {
    if (auto* previous = qobject_cast<HandRangeTreeModel*>(this->model())) {
        RefusalTeller::of(*previous).Forget(this);
    }
    QTreeView::setModel(model);
    if (auto* treeModel = qobject_cast<HandRangeTreeModel*>(model)) {
        RefusalTeller::of(*treeModel).Add(this);
    }
}

// Switching back to false leaves the edit key as the sole way into the editor; a double click
// still does not open it.
void HandRangeTreeView::SetPickOnly(bool pickOnly) {
    setDragEnabled(!pickOnly);
    setAcceptDrops(!pickOnly);
    setDragDropMode(pickOnly ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
    setEditTriggers(pickOnly ? QAbstractItemView::NoEditTriggers
                             : (QAbstractItemView::EditKeyPressed));
}

// Starts at the parent, so the index itself keeps its state. An invalid index has no model and is
// ignored.
void HandRangeTreeView::ExpandIndex(const QModelIndex& index) {
    if (index.model() == nullptr) return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) {
        if (!isExpanded(p)) expand(p);
    }
}

// Besides a drag whose source is this view, it accepts one whose payload comes from the same model
// while this view's own drag loop is running.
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
    // The base handler takes the action from the event, so the move has to be set before it runs.
    if (isOwnDrag(event)) event->setDropAction(Qt::MoveAction);
    // A refusal of this drop is told here, not in another view of the model.
    const QPointer<HandRangeTreeModel> treeModel = qobject_cast<HandRangeTreeModel*>(model());
    // The previous value is kept and put back, so a drop handled inside another one does not lose
    // the outer view. The model is tested again afterwards because its QPointer turns null if the
    // drop destroys it.
    QPointer<HandRangeTreeView> outerDrop;
    if (treeModel != nullptr) {
        outerDrop = RefusalTeller::of(*treeModel).dropping;
        RefusalTeller::of(*treeModel).dropping = this;
    }
    QTreeView::dropEvent(event);
    if (treeModel != nullptr) RefusalTeller::of(*treeModel).dropping = outerDrop;
    event->accept();
}

// Blocks until the drag ends. startDrag ignores the returned action and goes by the drop recorded
// in the model.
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
    // The steps below remove one row at most, so none or several draggable indexes start no drag.
    if (indexes.size() != 1) return;
    auto* treeModel = qobject_cast<HandRangeTreeModel*>(itemModel);
    // A drop that another view left behind in this model must not be reported by this drag.
    if (treeModel != nullptr) treeModel->ClearPendingDrop();
    QMimeData* data = itemModel->mimeData(indexes);
    if (data == nullptr) return;
    // The drop can insert a copy above the source: with the node at row 3 and the copy at row 1 of
    // the same parent, the source is then at row 4, and the persistent index follows it.
    const QPersistentModelIndex dragged(indexes.front());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    dragging = true;
    execDrag(drag, supportedActions, Qt::MoveAction);
    dragging = false;
    // The drag owns the mime data, so this releases both.
    drag->deleteLater();
    if (treeModel == nullptr) return;
    // Validity is tested because the source node may have vanished while the drag loop ran.
    if (treeModel->HasPendingDrop() &&
        treeModel->GetPendingDropType() == HandRangeTreeModel::Moved && dragged.isValid()) {
        treeModel->removeRows(dragged.row(), 1, dragged.parent());
    }
    // Comes after the removal, so that receivers see the tree without the moved source row.
    treeModel->EmitDropSignal();
}

}  // namespace ui
