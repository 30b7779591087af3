#pragma once

// The undo/redo history of the personal range tree as a table, newest snapshot in row 0, and its
// sort/filter proxy for the history window. The model owns the history; pushing, undoing, redoing
// and selecting go through it so that the table and the history never disagree.

#include <QAbstractTableModel>

#include "backend/serialization/treeHistory.h"
#include "ui/model/history/historySortFilterProxyBase.h"

namespace backend::range {
class Tree;
}

namespace ui {

class CustomRangeTreeHistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A history within the given memory budget (the histories' budget unless told).
    explicit CustomRangeTreeHistoryTableModel(
        QObject* parent = nullptr,
        std::size_t budgetBytes = backend::serialization::kHistoryMemoryBudgetBytes);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Adds the snapshot as row 0 and makes it current; then drops the oldest rows while the
    // history holds more than its memory budget. A tree the current snapshot holds already adds
    // nothing, emits nothing and gives null.
    const backend::serialization::TreeHistorySnapshot* PushTree(const backend::range::Tree& tree,
                                                                const QString& changeMessage);
    void Undo();
    void Redo();
    // Makes the snapshot of the index's row current; emits both signals.
    void SelectSnapshot(const QModelIndex& index);

    // Row of the current snapshot, column 0; invalid while the history is empty.
    QModelIndex GetCurrentIndex() const;
    // The snapshot shown in the index's row; null for an invalid index.
    const backend::serialization::TreeHistorySnapshot* GetSnapshot(const QModelIndex& index) const;
    const backend::serialization::TreeHistory& GetHistory() const { return history; }
    bool UndoPossible() const;
    bool RedoPossible() const;

signals:
    // A snapshot to apply (undo, redo, selection); the personal tree's controller applies it.
    void snapshotChanged(const backend::serialization::TreeHistorySnapshot& snapshot);
    // The row that is now current.
    void snapshotSelected(QModelIndex index);
    // Oldest snapshots went to keep the history within its memory budget.
    void reachChanged();

private:
    void announce(const backend::serialization::TreeHistorySnapshot& snapshot);
    int snapshotCount() const;

    backend::serialization::TreeHistory history;
};

class CustomRangeTreeHistorySortFilterTableModel : public HistorySortFilterProxyBase {
    Q_OBJECT
public:
    explicit CustomRangeTreeHistorySortFilterTableModel(QObject* parent = nullptr);

    void setSourceModel(CustomRangeTreeHistoryTableModel* model);
    CustomRangeTreeHistoryTableModel* GetSourceModel() const { return source; }
    void SelectSnapshot(const QModelIndex& proxyIndex);
    QModelIndex GetCurrentIndex() const;

private:
    using QSortFilterProxyModel::setSourceModel;
    CustomRangeTreeHistoryTableModel* source = nullptr;
};

}  // namespace ui
