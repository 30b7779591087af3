#pragma once

// The history of the personal range tree as a table in the history window; selecting a row
// applies its snapshot at once.

#include <QTableView>

namespace ui {

class CustomRangeTreeHistorySortFilterTableModel;

class CustomRangeTreeHistoryTableView : public QTableView {
    Q_OBJECT
public:
    explicit CustomRangeTreeHistoryTableView(QWidget* parent = nullptr);

    void setModel(CustomRangeTreeHistorySortFilterTableModel* model);

private slots:
    void selectSnapshot(const QModelIndex& index);
    void selectRowByModelIndex(const QModelIndex& index);

private:
    using QTableView::setModel;
    CustomRangeTreeHistorySortFilterTableModel* proxy = nullptr;
};

}  // namespace ui
