/*
 * Shows the history of main snapshots as a table, newest first, and filters its columns through a
 * proxy. The history counts from the oldest snapshot, so rows and history indexes are mirrored
 * wherever the two meet. A push builds the next snapshot, drops it if nothing changed, announces
 * the new rows, stores it and then trims the oldest ones to the budget. Undo, redo and selection
 * only move the current position and announce it. Range texts are cached by tree address, so the
 * cache is emptied whenever snapshots leave.
 */
#include "ui/controller/history/mainHistoryTableModel.h"

#include <QPixmap>
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "backend/evFe/tree.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/exception/exceptions.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/timeHelper.h"
#include "ui/view/cards/cardFactory.h"

namespace ui {

using backend::serialization::MainHistorySnapshot;

namespace {

// One factory for every history cell; it caches the card images of its first strip width.
CardFactory& historyCardFactory() {
    // Held by pointer and never deleted: pixmaps need the application object, which is already
    // gone when static objects are destroyed.
    static CardFactory* factory = new CardFactory();  // kept until the program ends
    return *factory;
}

// Registering the names at run time lets these pointer types travel through queued signals. The
// casts to void in the constructor only mark the two ids as used.
const int treePointerTypeId =
    qRegisterMetaType<const backend::range::Tree*>("const backend::range::Tree*");
const int storedTreePointerTypeId = qRegisterMetaType<const backend::serialization::StoredNode*>(
    "const backend::serialization::StoredNode*");

}  // namespace

// The name model is not owned and must outlive this model, because headerData reads the player
// names from it on each request.
MainHistoryTableModel::MainHistoryTableModel(PlayerNameModel& names, QObject* parent,
                                             std::size_t budgetBytes)
    : QAbstractTableModel(parent), history(budgetBytes), playerNameModel(&names) {
    (void)treePointerTypeId;
    (void)storedTreePointerTypeId;
    // Any renamed player refreshes the whole header. Having this model as the context ends the
    // connection when the model is destroyed.
    connect(playerNameModel, &PlayerNameModel::playerNameChanged, this,
            [this](int, const QString&) {
                emit headerDataChanged(Qt::Horizontal, 0, COLUMN_COUNT - 1);
            });
}

int MainHistoryTableModel::snapshotCount() const {
    return static_cast<int>(std::distance(history.begin(), history.end()));
}

// Mirrors the row into a history index: with 6 snapshots, row 0 is index 5 (the newest) and row 5
// is index 0. The row is not checked here; callers make sure that it exists.
const MainHistorySnapshot& MainHistoryTableModel::snapshotInRow(int row) const {
    return *(history.begin() + (snapshotCount() - 1 - row));
}

// A valid parent is a cell, and cells of a table have no children, hence 0.
int MainHistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : snapshotCount();
}

int MainHistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

// Null for an invalid index, for a row that does not exist and for an index of another model, such
// as a proxy whose rows may be ordered differently. The pointer refers to the history's own
// snapshot and must not be kept after that snapshot is removed.
const MainHistorySnapshot* MainHistoryTableModel::GetSnapshot(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.column() < 0)
        return nullptr;
    if (index.row() >= snapshotCount()) return nullptr;
    return &snapshotInRow(index.row());
}

// Restoring a range and formatting it is done once per tree; later paints take the text from the
// cache. The key is the bare address, so an entry must not survive its tree: a new tree at the
// same address would show the old text.
QString MainHistoryTableModel::rangeText(const backend::serialization::StoredNode* tree) const {
    if (tree == nullptr) return {};
    const auto cached = rangeTextCache.find(tree);
    if (cached != rangeTextCache.end()) return cached->second;
    QString text;
    // A player's tree holds its range as the root's first child; anything else shows no text.
    if (const backend::serialization::StoredNode* first = tree->FirstRangeNode()) {
        if (const auto& range = first->GetFields().range) {
            text = QString::fromStdString(
                backend::range::HandRangeStringAccessor(range->Restore()).GetUserString());
        }
    }
    // An empty text is stored as well, so a tree without a range is not examined again.
    rangeTextCache.emplace(tree, text);
    return text;
}

// Each role serves its own columns and gives an empty variant for the rest. Board and dead cards
// are drawn as pictures under the decoration role, and their plain text is available under the
// accessible text role.
QVariant MainHistoryTableModel::data(const QModelIndex& index, int role) const {
    const MainHistorySnapshot* snapshot = GetSnapshot(index);
    if (snapshot == nullptr) return {};
    const int column = index.column();
    const bool playerColumn = column >= FIRST_PLAYER_COLUMN && column <= LAST_PLAYER_COLUMN;
    switch (role) {
        case Qt::DisplayRole:
            if (column == TIME_COLUMN)
                return ui::timeHelper::formatTime(snapshot->creationTime, "%Y-%m-%d %H:%M:%S");
            if (playerColumn) {
                const auto* tree = snapshot->playerTrees[column - FIRST_PLAYER_COLUMN].get();
                if (tree == nullptr) return {};
                return rangeText(tree);
            }
            // Relies on the four EV/FE columns being adjacent, from the players to the big blind;
            // the inner default is therefore the big blind.
            if (column >= EVFE_PLAYERS_COLUMN && column <= EVFE_BB_COLUMN) {
                // Without a stored EV/FE tree the cells stay empty instead of showing numbers that
                // belong to no tree.
                if (snapshot->evFeMemento == nullptr) return {};
                switch (column) {
                    case EVFE_PLAYERS_COLUMN:
                        return snapshot->evFeNumberOfPlayers;
                    case EVFE_NODES_COLUMN:
                        return snapshot->evFeNumberOfNodes;
                    case EVFE_SB_COLUMN:
                        return snapshot->evFeSmallBlind;
                    default:
                        return snapshot->evFeBigBlind;
                }
            }
            return {};
        case Qt::DecorationRole:
            if (column == BOARD_COLUMN)
                return historyCardFactory().CreateStandardCardsPixmap(
                    QString::fromStdString(snapshot->boardText));
            if (column == DEADCARDS_COLUMN)
                return historyCardFactory().CreateStandardCardsPixmap(
                    QString::fromStdString(snapshot->deadcardsText));
            return {};
        case Qt::AccessibleTextRole:
            if (column == BOARD_COLUMN) return QString::fromStdString(snapshot->boardText);
            if (column == DEADCARDS_COLUMN) return QString::fromStdString(snapshot->deadcardsText);
            return {};
        case Qt::UserRole:
            if (playerColumn) {
                const auto* tree = snapshot->playerTrees[column - FIRST_PLAYER_COLUMN].get();
                if (tree == nullptr) return {};
                // Hands out the tree itself, not a copy; it belongs to the snapshot, so a receiver
                // must let go of it when the row is removed.
                return QVariant::fromValue(tree);
            }
            return {};
        default:
            return {};
    }
}

// Player titles come from the name model as it is now, not from a snapshot, so one title serves
// all rows.
QVariant MainHistoryTableModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case TIME_COLUMN:
            return tr("Date/Time");
        case BOARD_COLUMN:
            return tr("Board");
        case DEADCARDS_COLUMN:
            return tr("Deadcards");
        case EVFE_PLAYERS_COLUMN:
            return tr("EV/FE #Players");
        case EVFE_NODES_COLUMN:
            return tr("EV/FE #Nodes");
        case EVFE_SB_COLUMN:
            return tr("EV/FE SB");
        case EVFE_BB_COLUMN:
            return tr("EV/FE BB");
        default:
            if (section >= FIRST_PLAYER_COLUMN && section <= LAST_PLAYER_COLUMN)
                return playerNameModel->GetPlayerName(section - FIRST_PLAYER_COLUMN);
            return {};
    }
}

// Must run before the history changes, since the push itself alters whether a redo is possible.
// The announced number has to match what the history then appends, or attached views lose step
// with the rows.
void MainHistoryTableModel::beginPush() {
    // A push from an older position appends that position's state again before the new one.
    const int added = history.RedoPossible() ? 2 : 1;
    // New snapshots enter at the top: rows 0 to 1 when a redo was possible, otherwise row 0 alone.
    beginInsertRows(QModelIndex(), 0, added - 1);
}

// Second half of a push. The insertion is closed before trimming starts, because a removal must
// not be announced inside an open insertion. The selection signal comes last, when the row count
// is final, and names row 0, the new snapshot.
const MainHistorySnapshot* MainHistoryTableModel::pushed(const MainHistorySnapshot* snapshot) {
    endInsertRows();
    keepWithinBudget();
    emit snapshotSelected(index(0, 0));
    return snapshot;
}

void MainHistoryTableModel::keepWithinBudget() {
    // The oldest snapshots are the last rows; each goes with its own announcement.
    bool dropped = false;
    while (history.OldestShouldGo()) {
        const int last = snapshotCount() - 1;
        // Announced while the snapshot still exists, so that listeners such as
        // forgetLeavingSnapshots can still read it.
        beginRemoveRows(QModelIndex(), last, last);
        history.DropOldest();
        endRemoveRows();
        dropped = true;
    }
    // Once for the whole trim, however many snapshots went: the cached texts may belong to freed
    // trees.
    if (dropped) {
        rangeTextCache.clear();
        emit reachChanged();
    }
}

// The history checks the arguments before it changes; a push that throws must not leave an
// announced row behind, so the arguments the history would refuse are refused here first.
namespace {
void checkPlayer(int player) {
    if (player < 0 || player >= backend::serialization::kHistoryPlayers)
        throw std::out_of_range("Player index outside 0 to 9: " + std::to_string(player));
}
// An empty list and a list shorter than ten both pass; only too many trees or a null entry is
// refused.
void checkTrees(const std::vector<const backend::range::Tree*>& trees) {
    if (trees.size() > static_cast<size_t>(backend::serialization::kHistoryPlayers))
        throw std::out_of_range("More than ten player trees");
    if (std::find(trees.begin(), trees.end(), nullptr) != trees.end())
        throw std::out_of_range("Null player tree");
}
}  // namespace

// The single way into the history for all Push methods. Returns null, without a row or a signal,
// when the snapshot equals the current state, so callers must expect null. Only pushes that are
// carried out raise pushCount.
const MainHistorySnapshot* MainHistoryTableModel::push(MainHistorySnapshot next) {
    // A step that changes nothing is no step (unless the owner builds a snapshot of parts).
    if (unchangedPushesKept == 0 && history.HoldsCurrentState(next)) return nullptr;
    beginPush();
    ++pushCount;
    return pushed(history.Push(std::move(next)));
}

// The check and the building of the snapshot both come before push announces a row, so an
// exception from either leaves the table as it was. The other Push methods keep the same order.
const MainHistorySnapshot* MainHistoryTableModel::PushPlayerRange(
    int player, const backend::range::Tree& tree) {
    checkPlayer(player);
    return push(history.NextWithPlayerRange(player, tree));
}

const MainHistorySnapshot* MainHistoryTableModel::PushAllPlayerRanges(
    const std::vector<const backend::range::Tree*>& trees) {
    checkTrees(trees);
    return push(history.NextWithAllPlayerRanges(trees));
}

const MainHistorySnapshot* MainHistoryTableModel::PushBoard(std::string board) {
    return push(history.NextWithBoard(std::move(board)));
}

const MainHistorySnapshot* MainHistoryTableModel::PushDeadcards(std::string deadcards) {
    return push(history.NextWithDeadcards(std::move(deadcards)));
}

const MainHistorySnapshot* MainHistoryTableModel::PushBoardAndDeadcards(std::string board,
                                                                        std::string deadcards) {
    return push(history.NextWithBoardAndDeadcards(std::move(board), std::move(deadcards)));
}

const MainHistorySnapshot* MainHistoryTableModel::PushPlayerName(int player, std::string name) {
    checkPlayer(player);
    return push(history.NextWithPlayerName(player, std::move(name)));
}

const MainHistorySnapshot* MainHistoryTableModel::PushEvFeSnapshot(
    const backend::evFe::Tree& tree, const std::vector<const backend::range::Tree*>& rangeTrees) {
    checkTrees(rangeTrees);
    // Refused before the snapshot is built, along with bad range trees.
    if (tree.GetRoot() == nullptr) throw std::out_of_range("EV/FE tree without root");
    return push(history.NextWithEvFeMemento(tree, rangeTrees));
}

const MainHistorySnapshot* MainHistoryTableModel::PushTrainingScenarioRangeSnapshot(
    std::string identifier, const backend::range::Tree& tree) {
    return push(history.NextWithTrainingScenarioRanges(std::move(identifier), tree));
}

const MainHistorySnapshot* MainHistoryTableModel::PushTrainingScenarioRangeToTrainSnapshot(
    std::string identifier, const backend::range::HandRange& range) {
    return push(history.NextWithTrainingScenarioRangeToTrain(std::move(identifier), range));
}

// While such an object lives, push also accepts snapshots equal to the current state. It is a
// counter, not a switch, so guards may nest: with two alive, unchanged pushes are kept until both
// are gone. The model must outlive the guard, which holds a reference to it.
MainHistoryTableModel::UnchangedPushesKept::UnchangedPushesKept(MainHistoryTableModel& model)
    : model(model) {
    ++model.unchangedPushesKept;
}

MainHistoryTableModel::UnchangedPushesKept::~UnchangedPushesKept() {
    --model.unchangedPushesKept;
}

// Removes a block of rows given by its two ends, in either order. Only the row numbers are read,
// so indexes of a proxy must be mapped to this model first. An invalid index has row -1 and makes
// the call do nothing.
void MainHistoryTableModel::RemoveSnapshots(const QModelIndex& first, const QModelIndex& last) {
    const int n = snapshotCount();
    int f = first.row();
    int l = last.row();
    if (f > l) std::swap(f, l);
    if (f < 0 || l >= n) return;
    const QModelIndex current = GetCurrentIndex();
    // The history keeps its current snapshot; announcing its row as removed would desynchronise
    // the table, so such a range is refused as a whole.
    if (current.isValid() && current.row() >= f && current.row() <= l) return;
    beginRemoveRows(QModelIndex(), f, l);
    const int droppedBefore = history.GetDroppedCount();
    // Rows f to l are the history indexes n-1-l to n-1-f. Removing the lowest one moves the next
    // into its place, so the same index is used each time: with 6 snapshots and rows 1 to 3, index
    // 2 is removed three times, which takes the former 2, 3 and 4.
    for (int i = 0; i < l - f + 1; ++i) history.RemoveSnapshot(n - 1 - l);
    endRemoveRows();
    rangeTextCache.clear();
    // The reach also changes when the block includes the last row, as that is the oldest snapshot.
    if (history.GetDroppedCount() != droppedBefore || l == n - 1) emit reachChanged();
}

// Listeners first get the content to show, then the row to mark. Pushes send only the second
// signal, so snapshotChanged means a move to a stored state.
void MainHistoryTableModel::announce(const MainHistorySnapshot& snapshot) {
    emit snapshotChanged(snapshot);
    emit snapshotSelected(GetCurrentIndex());
}

// On an empty history there is no snapshot to announce, so the call ends early; Redo does the
// same.
void MainHistoryTableModel::Undo() {
    if (snapshotCount() == 0) return;
    announce(history.Undo());
}

void MainHistoryTableModel::Redo() {
    if (snapshotCount() == 0) return;
    announce(history.Redo());
}

// The index must belong to this model, as its row is mirrored into a history index: with 6
// snapshots, row 1 selects index 4.
void MainHistoryTableModel::SelectSnapshot(const QModelIndex& idx) {
    if (snapshotCount() == 0 || !idx.isValid()) return;
    announce(history.SelectSnapshot(snapshotCount() - 1 - idx.row()));
}

// Moves the current position like SelectSnapshot but sends no signal, so listeners keep what they
// show. The next push then starts from this snapshot, and may add two rows instead of one (see
// beginPush).
void MainHistoryTableModel::MakeCurrentForNextPush(const QModelIndex& idx) {
    if (snapshotCount() == 0 || !idx.isValid()) return;
    history.SelectSnapshot(snapshotCount() - 1 - idx.row());
}

// Mirrors the history's current position into a row: index 5 of 6 is row 0. A negative position
// gives an invalid index, whose row is -1.
QModelIndex MainHistoryTableModel::GetCurrentIndex() const {
    const int current = history.GetCurrentSnapshotIndex();
    if (current < 0) return {};
    return index(snapshotCount() - 1 - current, 0);
}

// A row that does not exist is a caller's mistake and throws, unlike GetSnapshot, which answers
// with null.
QString MainHistoryTableModel::GetBoard(int row) const {
    if (row < 0 || row >= snapshotCount())
        CORVANE_THROW(LogicError, "History row does not exist: " + std::to_string(row));
    return QString::fromStdString(snapshotInRow(row).boardText);
}

QString MainHistoryTableModel::GetDeadcards(int row) const {
    if (row < 0 || row >= snapshotCount())
        CORVANE_THROW(LogicError, "History row does not exist: " + std::to_string(row));
    return QString::fromStdString(snapshotInRow(row).deadcardsText);
}

MainHistorySortFilterTableModel::MainHistorySortFilterTableModel(
    NonPlayerColumnVisibility nonPlayerColumns, PlayerVisibility players, QObject* parent)
    : HistorySortFilterProxyBase(parent),
      visiblePlayers(players),
      nonPlayerColumnVisibility(nonPlayerColumns) {}

// The old model is disconnected first, otherwise its selections would still be passed on. The
// typed pointer is set before the base class resets the proxy, so slots run by that reset already
// reach the new model. Null detaches the proxy.
void MainHistorySortFilterTableModel::setSourceModel(MainHistoryTableModel* model) {
    if (source != nullptr) disconnect(source, nullptr, this, nullptr);
    source = model;
    QSortFilterProxyModel::setSourceModel(model);
    if (model != nullptr) {
        connect(model, &MainHistoryTableModel::snapshotSelected, this,
                &MainHistorySortFilterTableModel::emitSnapshotSelectedSignal);
    }
}

// An invalid proxy index maps to an invalid source index, which the source ignores.
void MainHistorySortFilterTableModel::SelectSnapshot(const QModelIndex& proxyIndex) {
    if (source == nullptr) return;
    source->SelectSnapshot(mapToSource(proxyIndex));
}

QModelIndex MainHistorySortFilterTableModel::GetCurrentIndex() const {
    if (source == nullptr) return {};
    // Only the row is passed on: the source's index lies in column 0, which may be hidden here and
    // would then have no counterpart.
    return ProxyIndexOfSourceRow(source->GetCurrentIndex().row());
}

// Needs a source model. A proxy row that does not exist maps to row -1, for which the source
// throws its LogicError; GetDeadcards behaves the same.
QString MainHistorySortFilterTableModel::GetBoard(int proxyRow) const {
    return source->GetBoard(mapToSource(index(proxyRow, 0)).row());
}

QString MainHistorySortFilterTableModel::GetDeadcards(int proxyRow) const {
    return source->GetDeadcards(mapToSource(index(proxyRow, 0)).row());
}

// Walks the source columns from one end to the other, both included, and returns the proxy column
// of the first one shown. Hidden columns map to an invalid index and are passed over. Row 0 serves
// as the probe, so without rows the answer is -1, as it is when no player column is shown.
int MainHistorySortFilterTableModel::firstShownPlayerColumn(int from, int to, int step) const {
    if (source == nullptr || source->rowCount() == 0) return -1;
    // The end is one step past the last column in either direction: from 7 to 4 with step -1 tries
    // 7, 6, 5 and 4, then stops at 3.
    for (int column = from; column != to + step; column += step) {
        const QModelIndex mapped = mapFromSource(source->index(0, column));
        if (mapped.isValid()) return mapped.column();
    }
    return -1;
}

int MainHistorySortFilterTableModel::GetPlayerStartColumn() const {
    return firstShownPlayerColumn(MainHistoryTableModel::FIRST_PLAYER_COLUMN,
                                  MainHistoryTableModel::LAST_PLAYER_COLUMN, 1);
}

// The same walk from the far end. With a single player shown, the start and end columns are equal.
int MainHistorySortFilterTableModel::GetPlayerEndColumn() const {
    return firstShownPlayerColumn(MainHistoryTableModel::LAST_PLAYER_COLUMN,
                                  MainHistoryTableModel::FIRST_PLAYER_COLUMN, -1);
}

// A player outside the array throws before anything is changed.
void MainHistorySortFilterTableModel::SetPlayerVisibility(int player, bool visible) {
    if (player < 0 || player >= static_cast<int>(visiblePlayers.size()))
        CORVANE_THROW(LogicError, "Player index outside 0 to 9: " + std::to_string(player));
    visiblePlayers[player] = visible;
    invalidateFilter();
}

bool MainHistorySortFilterTableModel::GetPlayerVisibility(int player) const {
    if (player < 0 || player >= static_cast<int>(visiblePlayers.size()))
        CORVANE_THROW(LogicError, "Player index outside 0 to 9: " + std::to_string(player));
    return visiblePlayers[player];
}

// Shared by the setters below, which pass the member to change. The flag is stored before the
// filter is invalidated, because that makes filterAcceptsColumn read it again.
void MainHistorySortFilterTableModel::setFlag(bool NonPlayerColumnVisibility::*flag, bool visible) {
    nonPlayerColumnVisibility.*flag = visible;
    invalidateFilter();
}

void MainHistorySortFilterTableModel::SetTimeColumnVisibility(bool visible) {
    setFlag(&NonPlayerColumnVisibility::timeVisible, visible);
}
void MainHistorySortFilterTableModel::SetBoardColumnVisibility(bool visible) {
    setFlag(&NonPlayerColumnVisibility::boardVisible, visible);
}
void MainHistorySortFilterTableModel::SetDeadcardsColumnVisibility(bool visible) {
    setFlag(&NonPlayerColumnVisibility::deadcardsVisible, visible);
}
void MainHistorySortFilterTableModel::SetEVFEPlayersVisibility(bool visible) {
    setFlag(&NonPlayerColumnVisibility::evFePlayersVisible, visible);
}
void MainHistorySortFilterTableModel::SetEVFENodesVisibility(bool visible) {
    setFlag(&NonPlayerColumnVisibility::evFeNodesVisible, visible);
}
void MainHistorySortFilterTableModel::SetEVFESBVisibility(bool visible) {
    setFlag(&NonPlayerColumnVisibility::evFeSBVisible, visible);
}
void MainHistorySortFilterTableModel::SetEVFEBBVisibility(bool visible) {
    setFlag(&NonPlayerColumnVisibility::evFeBBVisible, visible);
}

// Works on source column numbers, which stay the same whatever is hidden. A column that is neither
// listed nor a player's is not shown.
bool MainHistorySortFilterTableModel::filterAcceptsColumn(int sourceColumn,
                                                          const QModelIndex&) const {
    const auto& v = nonPlayerColumnVisibility;
    switch (sourceColumn) {
        case MainHistoryTableModel::TIME_COLUMN:
            return v.timeVisible;
        case MainHistoryTableModel::BOARD_COLUMN:
            return v.boardVisible;
        case MainHistoryTableModel::DEADCARDS_COLUMN:
            return v.deadcardsVisible;
        case MainHistoryTableModel::EVFE_PLAYERS_COLUMN:
            return v.evFePlayersVisible;
        case MainHistoryTableModel::EVFE_NODES_COLUMN:
            return v.evFeNodesVisible;
        case MainHistoryTableModel::EVFE_SB_COLUMN:
            return v.evFeSBVisible;
        case MainHistoryTableModel::EVFE_BB_COLUMN:
            return v.evFeBBVisible;
        default:
            if (sourceColumn >= MainHistoryTableModel::FIRST_PLAYER_COLUMN &&
                sourceColumn <= MainHistoryTableModel::LAST_PLAYER_COLUMN)
                return visiblePlayers[sourceColumn - MainHistoryTableModel::FIRST_PLAYER_COLUMN];
            return false;
    }
}

// Tells the owner of snapshot pointers which of them are about to become invalid. Null stands for
// all of them, so the callback must treat it as "forget everything". The connections end with the
// context object, which should therefore not outlive what the callback uses.
void forgetLeavingSnapshots(
    const MainHistoryTableModel& history, QObject* context,
    std::function<void(const backend::serialization::MainHistorySnapshot*)> forget) {
    QObject::connect(&history, &QAbstractItemModel::rowsAboutToBeRemoved, context,
                     [&history, forget](const QModelIndex& parent, int first, int last) {
                         // The signal comes before the removal, so the rows can still be looked
                         // up; afterwards their numbers would mean other snapshots.
                         for (int row = first; row <= last; ++row) {
                             forget(history.GetSnapshot(history.index(row, 0, parent)));
                         }
                     });
    // A reset names no rows, hence the single call with null.
    QObject::connect(&history, &QAbstractItemModel::modelAboutToBeReset, context,
                     [forget]() { forget(nullptr); });
}

}  // namespace ui
