/*
 * Shows a snapshot history, held oldest first, as a table with the newest on top, so a row and a
 * history position mirror each other. A push, and the dropping of old snapshots that may follow,
 * is wrapped in insert and remove calls that keep attached views in step. Undo, redo and selection
 * leave the rows alone: they move the current position and send out first the snapshot, then its
 * row. The proxy at the end translates between the rows of a sorted or filtered view and these
 * rows.
 */
#include "ui/model/history/customRangeTreeHistoryTableModel.h"

#include "ui/utility/timeHelper.h"

namespace ui {

using backend::serialization::TreeHistorySnapshot;

namespace {
constexpr int columns = 5;
}

CustomRangeTreeHistoryTableModel::CustomRangeTreeHistoryTableModel(QObject* parent,
                                                                   std::size_t budgetBytes)
    : QAbstractTableModel(parent), history(budgetBytes) {}

int CustomRangeTreeHistoryTableModel::snapshotCount() const {
    return static_cast<int>(std::distance(history.begin(), history.end()));
}

int CustomRangeTreeHistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : snapshotCount();
}

int CustomRangeTreeHistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

const TreeHistorySnapshot* CustomRangeTreeHistoryTableModel::GetSnapshot(
    const QModelIndex& index) const {
    // An index of another model, such as the proxy's, is refused: its row number could name a
    // different snapshot here.
    if (!index.isValid() || index.model() != this) return nullptr;
    const int n = snapshotCount();
    // With 5 snapshots, row 0 is position 4 (the newest) and row 4 is position 0 (the oldest).
    const int snapshotIndex = n - 1 - index.row();
    if (snapshotIndex < 0 || snapshotIndex >= n) return nullptr;
    return &*(history.begin() + snapshotIndex);
}

QVariant CustomRangeTreeHistoryTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.row() < 0 || index.column() < 0) return {};
    const TreeHistorySnapshot* snapshot = GetSnapshot(index);
    if (snapshot == nullptr) return {};
    switch (index.column()) {
        case 0:
            return ui::timeHelper::formatTime(snapshot->creationTime, "%Y-%m-%d %H:%M:%S");
        case 1:
            return QString::fromStdString(snapshot->changeMessage);
        case 2:
            return QString::number(snapshot->numberOfFolders);
        case 3:
            return QString::number(snapshot->numberOfRanges);
        case 4:
            return QString::number(snapshot->numberOfGroups);
        default:
            Q_ASSERT(false && "an index of this model lies within its five columns");
            return {};
    }
}

QVariant CustomRangeTreeHistoryTableModel::headerData(int section, Qt::Orientation orientation,
                                                      int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            return tr("Date/Time");
        case 1:
            return tr("Change Message");
        case 2:
            return tr("Number of Folders");
        case 3:
            return tr("Number of Ranges");
        case 4:
            return tr("Number of Groups");
        default:
            return {};
    }
}

// Emits no snapshotChanged, since the pushed tree is already in the new state and nothing has to
// be applied.
const TreeHistorySnapshot* CustomRangeTreeHistoryTableModel::PushTree(
    const backend::range::Tree& tree, const QString& changeMessage) {
    TreeHistorySnapshot next = history.NextWithTree(tree, changeMessage.toStdString());
    // A step that changes nothing (a name committed as it was) is no step.
    if (history.HoldsCurrentState(next)) return nullptr;
    // A push from an older position appends that position's state again before the new one.
    beginInsertRows(QModelIndex(), 0, RedoPossible() ? 1 : 0);
    // The row count above had to be settled before this call, which moves the current position.
    // With 5 snapshots and position 2 current, the history grows to 7: row 0 holds the new state
    // and row 1 the repeated state of position 2.
    const TreeHistorySnapshot* snapshot = history.Push(std::move(next));
    endInsertRows();
    // Beyond the memory budget the oldest snapshots (the last rows) go, each announced.
    bool dropped = false;
    while (history.OldestShouldGo()) {
        // The count is read anew in each round, because every drop shortens the table; the last
        // row is always position 0, the oldest.
        const int last = snapshotCount() - 1;
        beginRemoveRows(QModelIndex(), last, last);
        history.DropOldest();
        endRemoveRows();
        dropped = true;
    }
    // Sent once after the loop, however many snapshots went, so listeners see the final extent.
    if (dropped) emit reachChanged();
    // Older rows changed their "newest" state only; nothing on screen shows it.
    emit snapshotSelected(index(0, 0));
    return snapshot;
}

// The history has already moved when this runs, as the callers' argument is evaluated first;
// GetCurrentIndex therefore names the new row.
void CustomRangeTreeHistoryTableModel::announce(const TreeHistorySnapshot& snapshot) {
    emit snapshotChanged(snapshot);
    emit snapshotSelected(GetCurrentIndex());
}

void CustomRangeTreeHistoryTableModel::Undo() {
    // An empty history has no snapshot to announce, so neither signal is sent.
    if (snapshotCount() == 0) return;
    announce(history.Undo());
}

void CustomRangeTreeHistoryTableModel::Redo() {
    if (snapshotCount() == 0) return;
    announce(history.Redo());
}

void CustomRangeTreeHistoryTableModel::SelectSnapshot(const QModelIndex& idx) {
    if (snapshotCount() == 0 || !idx.isValid()) return;
    // The row is turned into a position as in GetSnapshot. The index has to belong to this model,
    // which is why the proxy maps its own index first.
    announce(history.SelectSnapshot(snapshotCount() - 1 - idx.row()));
}

QModelIndex CustomRangeTreeHistoryTableModel::GetCurrentIndex() const {
    const int current = history.GetCurrentSnapshotIndex();
    // A negative position means that no snapshot is current.
    if (current < 0) return {};
    return index(snapshotCount() - 1 - current, 0);
}

bool CustomRangeTreeHistoryTableModel::UndoPossible() const {
    return history.GetCurrentSnapshotIndex() > 0;
}

bool CustomRangeTreeHistoryTableModel::RedoPossible() const {
    const int current = history.GetCurrentSnapshotIndex();
    // The newest position has nothing after it: with 5 snapshots, redo is possible from positions
    // 0 to 3.
    return current >= 0 && current < snapshotCount() - 1;
}

CustomRangeTreeHistorySortFilterTableModel::CustomRangeTreeHistorySortFilterTableModel(
    QObject* parent)
    : HistorySortFilterProxyBase(parent) {}

void CustomRangeTreeHistorySortFilterTableModel::setSourceModel(
    CustomRangeTreeHistoryTableModel* model) {
    // Without this, selections in the former source would still be reported by this proxy.
    if (source != nullptr) disconnect(source, nullptr, this, nullptr);
    source = model;
    QSortFilterProxyModel::setSourceModel(model);
    if (model != nullptr) {
        connect(model, &CustomRangeTreeHistoryTableModel::snapshotSelected, this,
                &CustomRangeTreeHistorySortFilterTableModel::emitSnapshotSelectedSignal);
    }
}

void CustomRangeTreeHistorySortFilterTableModel::SelectSnapshot(const QModelIndex& proxyIndex) {
    if (source == nullptr) return;
    // An invalid proxy index maps to an invalid source index, which the source ignores.
    source->SelectSnapshot(mapToSource(proxyIndex));
}

QModelIndex CustomRangeTreeHistorySortFilterTableModel::GetCurrentIndex() const {
    if (source == nullptr) return {};
    // Without a current snapshot the row is -1, which gives an invalid proxy index.
    return ProxyIndexOfSourceRow(source->GetCurrentIndex().row());
}

}  // namespace ui
