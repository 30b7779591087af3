/*
 * Sets up a table of snapshots and keeps its selected row in step with the model. A click or
 * activation goes to the model's SelectSnapshot, and the model's snapshotSelected signal comes
 * back to select the row and refit the row heights. Nothing is passed on until a model has been
 * set.
 */
#include "ui/view/rangeTree/customRangeTreeHistoryTableView.h"

#include <QHeaderView>

#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/utility/columnFitting.h"

namespace ui {

CustomRangeTreeHistoryTableView::CustomRangeTreeHistoryTableView(QWidget* parent)
    : QTableView(parent) {
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setMinimumSectionSize(0);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setAttribute(Qt::WA_MouseTracking);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette pal = palette();
    // QPalette::All includes the inactive colour group, so the selected row keeps this colour
    // while another window is active.
    pal.setBrush(QPalette::All, QPalette::Highlight, QBrush(QColor(255, 192, 0)));
    setPalette(pal);
    setSortingEnabled(true);
    horizontalHeader()->setStyleSheet(QStringLiteral("color:palette(text);"));
    connect(this, &QAbstractItemView::activated, this,
            &CustomRangeTreeHistoryTableView::selectSnapshot);
    connect(this, &QAbstractItemView::clicked, this,
            &CustomRangeTreeHistoryTableView::selectSnapshot);
}

void CustomRangeTreeHistoryTableView::setModel(CustomRangeTreeHistorySortFilterTableModel* model) {
    // Without this the former model would go on moving the selection of a view that no longer
    // shows it.
    if (proxy != nullptr) disconnect(proxy, nullptr, this, nullptr);
    proxy = model;
    QTableView::setModel(model);
    if (model == nullptr) return;
    // Has to follow the base call, which gives the view a new selection model; a row selected
    // earlier would be lost with the old one.
    selectRowByModelIndex(model->GetCurrentIndex());
    // The change message takes the room the counts and the time leave.
    ColumnFitting::install(*this, [](int column) { return column == 1; });
    connect(model, &CustomRangeTreeHistorySortFilterTableModel::snapshotSelected, this,
            &CustomRangeTreeHistoryTableView::selectRowByModelIndex);
    connect(model, &CustomRangeTreeHistorySortFilterTableModel::snapshotSelected, this,
            &QTableView::resizeRowsToContents);
    connect(model, &QAbstractItemModel::dataChanged, this, &QTableView::resizeRowsToContents);
}

void CustomRangeTreeHistoryTableView::selectSnapshot(const QModelIndex& index) {
    if (proxy == nullptr || !index.isValid()) return;
    proxy->SelectSnapshot(index);
}

void CustomRangeTreeHistoryTableView::selectRowByModelIndex(const QModelIndex& index) {
    if (!index.isValid()) return;
    selectRow(index.row());
}

}  // namespace ui
