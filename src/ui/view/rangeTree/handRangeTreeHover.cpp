/*
 * Builds a pop-up frame around a pick-only range tree, marks the model's current node in it,
 * places it under the anchor and shows it, all within the constructor. After that a selection
 * change in the inner view goes out as rangeSelected, carrying the first newly selected index.
 * Losing the focus closes the pop-up and thereby deletes it, so a holder of the pointer must not
 * count on it afterwards.
 */
#include "ui/view/rangeTree/handRangeTreeHover.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <algorithm>

#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/utility/geometryHelper.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeTree/handRangeTreeView.h"

namespace ui {

HandRangeTreeHover::HandRangeTreeHover(HandRangeTreeModel* model, QWidget* anchor, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::WindowStaysOnTopHint), model(model) {
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    setMouseTracking(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new HandRangeTreeView(this);
    view->SetPickOnly(true);
    view->setModel(model);
    view->setItemDelegate(new HandRangeTreeItemGroupDelegate(true, view));
    view->expandAll();
    layout->addWidget(view);
    // Selected before the connection below exists, so marking the current node does not emit
    // rangeSelected.
    const QModelIndex selected = model->GetSelectedModelIndex();
    if (selected.isValid()) view->selectionModel()->select(selected, QItemSelectionModel::Select);

    QRect anchorGlobal;
    if (anchor != nullptr) {
        const QPoint topLeft = anchor->parentWidget() != nullptr
                                   ? anchor->parentWidget()->mapToGlobal(anchor->pos())
                                   : anchor->mapToGlobal(QPoint(0, 0));
        anchorGlobal = QRect(topLeft, anchor->size());
    }
    // QRect's bottom is the last row inside the anchor, so one pixel more gives the first row
    // below it, where the pop-up opens.
    const QRect screen = geometryHelper::screenGeometry(
        anchorGlobal.isValid() ? anchorGlobal.bottomLeft() + QPoint(0, 1) : QPoint(0, 0));
    setGeometry(PlaceBelow(anchorGlobal, screen));
    show();

    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selectedItems, const QItemSelection&) {
                if (!selectedItems.indexes().isEmpty()) {
                    emit rangeSelected(selectedItems.indexes().front());
                }
            });
}

// For an anchor at (100, 900) of 150x30 on a 1920x1080 screen, the first guess is top 930, 400
// wide and 300 high; it would end at 1230, past the limit of 1070, so the top moves up to 770.
QRect HandRangeTreeHover::PlaceBelow(const QRect& anchor, const QRect& screen) {
    QRect rect(anchor.left(), anchor.top() + anchor.height(), std::max(anchor.width(), 400),
               10 * anchor.height());
    const int bottomLimit = screen.top() + screen.height() - 10;
    const int topLimit = screen.top() + 10;
    if (rect.top() + rect.height() > bottomLimit) {
        rect.moveTop(bottomLimit - rect.height());
    } else if (rect.top() < topLimit) {
        rect.moveTop(topLimit);
    }
    rect.setWidth(std::min(rect.width(), screen.width() - 10));
    const int rightLimit = screen.left() + screen.width() - 10;
    // The left edge stays with the anchor and the width gives way: left 1700 with width 400 on a
    // 1920 wide screen shrinks to 210.
    if (rect.left() + rect.width() > rightLimit) rect.setWidth(rightLimit - rect.left());
    return rect;
}

// Deletion waits for the event loop because this also runs inside the pop-up's own focusOutEvent.
void HandRangeTreeHover::Close() {
    hide();
    deleteLater();
}

void HandRangeTreeHover::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    Close();
}

}  // namespace ui
