/*
 * Turns presses and drags over a table of cards into selection changes, and fits the view's size
 * to its cells. Press and move share one handler, which emits selectionChanged with the cell under
 * the pointer and a flag for select or unselect; the connection made in setModel passes that to
 * the model. The mouse overrides don't call the base class, so Qt's own mouse selection plays no
 * part.
 */
#include "ui/view/cards/cardSelectionTableView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>

#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/cards/cardTableItemDelegate.h"

namespace ui {

CardSelectionTableView::CardSelectionTableView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setMouseTracking(true);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    setAutoScroll(false);
    // The view sizes itself to its cells; there is never anything to scroll to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QTableView {background-color: transparent; border: none;}"));
}

void CardSelectionTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
}

void CardSelectionTableView::setModel(CardSelectionTableModel* model) {
    // Without this the previous model would go on receiving selections made on the new one.
    if (model_ != nullptr) disconnect(this, nullptr, model_, nullptr);
    QTableView::setModel(model);
    model_ = model;
    if (model_ == nullptr) return;
    // The base class has a selectionChanged of its own with other parameters, so the overload must
    // be named.
    connect(this, qOverload<const QItemSelection&, bool>(&CardSelectionTableView::selectionChanged),
            model_, &CardSelectionTableModel::SetSelection);
}

void CardSelectionTableView::selectSuitByEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->localPos().toPoint());
    // This is the set of buttons held, which a move event also reports. Mouse tracking delivers
    // moves with nothing held as well, and those end at the next check.
    const Qt::MouseButtons buttons = event->buttons();
    if (!index.isValid() || buttons == Qt::NoButton || model_ == nullptr) return;

    bool selectPositively;
    if (settingsHelper::rememberUnselectItemsWithRightMouseButton()) {
        // In this mode each event decides for itself: left held selects, any other button
        // unselects, and left wins when both are down.
        selectPositively = (buttons & Qt::LeftButton) != 0;
    } else {
        if (buttons & Qt::RightButton) return;
        if (released_) {
            const CardTableItemInfo* cell = model_->GetCardTableItemInfo(index);
            // A drag begun on a board or dead card unselects, any other start selects. The choice
            // is kept, so a drag begun on a free card sends true for every cell it crosses, board
            // cards included.
            selectPositively = cell == nullptr || !(cell->isBoardCard || cell->isDeadCard);
            selectPositively_ = selectPositively;
        } else {
            selectPositively = selectPositively_;
        }
    }
    // The drag's mode is chosen by the first cell it handles, also when the press was beside
    // the cells.
    released_ = false;
    emit selectionChanged(QItemSelection(index, index), selectPositively);
    event->accept();
}

void CardSelectionTableView::mousePressEvent(QMouseEvent* event) {
    selectSuitByEvent(event);
    event->accept();
}

void CardSelectionTableView::mouseMoveEvent(QMouseEvent* event) {
    selectSuitByEvent(event);
    event->accept();
}

void CardSelectionTableView::mouseReleaseEvent(QMouseEvent* event) {
    // The next cell handled picks the mode again.
    released_ = true;
    event->accept();
    emit mouseReleased();
}

void CardSelectionTableView::resizeEvent(QResizeEvent* event) {
    if (auto* delegate = qobject_cast<CardTableItemDelegate*>(itemDelegate())) {
        // The delegate needs the new size before the rows and columns are measured, as measuring
        // asks it for size hints.
        delegate->SetViewSize(size());
    }
    resizeRowsToContents();
    resizeColumnsToContents();

    int width = 0;
    for (int column = 0; model() != nullptr && column < model()->columnCount(); ++column)
        width += columnWidth(column);
    int height = 0;
    for (int row = 0; model() != nullptr && row < model()->rowCount(); ++row)
        height += rowHeight(row);
    const QMargins margins = contentsMargins();
    // Resizing here raises another resize event unless the size already matches, so the cell sizes
    // must settle for a given view size or the events keep repeating. With no model both sums are
    // 0.
    resize(width + margins.left() + margins.right() + 2,
           height + margins.top() + margins.bottom() + 2);

    event->accept();
    emit resized(event);
}

}  // namespace ui
