#pragma once

// The undo/redo history of the whole analysis as a table, newest snapshot in row 0, and its
// sort/filter proxy for the history window, which also hides the columns the user deselected.
// The model owns the history: pushes, undo, redo, selection and removals all go through it so
// that the table and the history never disagree. It lives with the widgets because its board
// and dead-card cells are card pictures.

#include <QAbstractTableModel>
#include <QMetaType>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/serialization/mainHistory.h"
#include "ui/model/history/historySortFilterProxyBase.h"

namespace backend::evFe {
class Tree;
}
namespace backend::range {
class HandRange;
class Tree;
}  // namespace backend::range

namespace ui {

class PlayerNameModel;

class MainHistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int {
        TIME_COLUMN = 0,
        BOARD_COLUMN = 1,
        DEADCARDS_COLUMN = 2,
        FIRST_PLAYER_COLUMN = 3,
        LAST_PLAYER_COLUMN = 12,
        EVFE_PLAYERS_COLUMN = 13,
        EVFE_NODES_COLUMN = 14,
        EVFE_SB_COLUMN = 15,
        EVFE_BB_COLUMN = 16,
        COLUMN_COUNT = 17
    };

    // A history within the given memory budget (the histories' budget unless told).
    explicit MainHistoryTableModel(
        PlayerNameModel& playerNameModel, QObject* parent = nullptr,
        std::size_t budgetBytes = backend::serialization::kHistoryMemoryBudgetBytes);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Each push adds the new snapshot as row 0, makes it current, drops the oldest rows while the
    // history holds more than its memory budget, emits snapshotSelected and returns it. A push
    // while an older row is current first adds a copy of that row's snapshot (then row 1), the
    // state that undo returns to. A push whose snapshot would hold exactly the current state (a
    // text entered again, a name committed without an edit, a click that changed nothing) adds
    // no row, changes nothing, emits nothing and returns null, unless an UnchangedPushesKept is
    // alive. Invalid arguments throw std::out_of_range before anything changes.
    const backend::serialization::MainHistorySnapshot* PushPlayerRange(
        int player, const backend::range::Tree& tree);
    const backend::serialization::MainHistorySnapshot* PushAllPlayerRanges(
        const std::vector<const backend::range::Tree*>& trees);
    const backend::serialization::MainHistorySnapshot* PushBoard(std::string board);
    const backend::serialization::MainHistorySnapshot* PushDeadcards(std::string deadcards);
    const backend::serialization::MainHistorySnapshot* PushBoardAndDeadcards(std::string board,
                                                                             std::string deadcards);
    const backend::serialization::MainHistorySnapshot* PushPlayerName(int player, std::string name);
    const backend::serialization::MainHistorySnapshot* PushEvFeSnapshot(
        const backend::evFe::Tree& tree,
        const std::vector<const backend::range::Tree*>& rangeTrees);
    const backend::serialization::MainHistorySnapshot* PushTrainingScenarioRangeSnapshot(
        std::string identifier, const backend::range::Tree& tree);
    const backend::serialization::MainHistorySnapshot* PushTrainingScenarioRangeToTrainSnapshot(
        std::string identifier, const backend::range::HandRange& range);

    // While one lives, every push adds its row, also one that changes nothing: for an owner that
    // builds one snapshot of parts, pushing each and merging it into the one before.
    class UnchangedPushesKept {
    public:
        explicit UnchangedPushesKept(MainHistoryTableModel& model);
        ~UnchangedPushesKept();
        UnchangedPushesKept(const UnchangedPushesKept&) = delete;
        UnchangedPushesKept& operator=(const UnchangedPushesKept&) = delete;

    private:
        MainHistoryTableModel& model;
    };

    // Makes the row's snapshot current without applying or announcing it, so that the next push
    // copies it (the first push then also adds the former current state, as any push from an
    // older row does). Opening a document builds its snapshot on the new analysis this way.
    void MakeCurrentForNextPush(const QModelIndex& index);

    // Removes the rows first to last (both included, in either order). The range must not hold
    // the current row: make another row current first.
    void RemoveSnapshots(const QModelIndex& first, const QModelIndex& last);

    // Move the current position, then emit snapshotChanged and snapshotSelected. Nothing happens
    // on an empty history (and, for SelectSnapshot, for an invalid index).
    void Undo();
    void Redo();
    void SelectSnapshot(const QModelIndex& index);

    // The snapshot shown in the index's row; null for an invalid index.
    const backend::serialization::MainHistorySnapshot* GetSnapshot(const QModelIndex& index) const;
    // The pushes that added a step so far (a push that changed nothing adds none).
    int GetPushCount() const { return pushCount; }
    // Row of the current snapshot, column 0; invalid while the history is empty.
    QModelIndex GetCurrentIndex() const;
    bool UndoPossible() const { return history.UndoPossible(); }
    bool RedoPossible() const { return history.RedoPossible(); }
    bool IsSnapshotExisting(const backend::serialization::MainHistorySnapshot* snapshot) const {
        return history.IsSnapshotExisting(snapshot);
    }
    // Board and dead-card text of the snapshot in an existing row.
    QString GetBoard(int row) const;
    QString GetDeadcards(int row) const;
    const backend::serialization::MainHistory& GetHistory() const { return history; }

signals:
    // The oldest step the history holds changed by a removal (the memory budget's or another).
    void reachChanged();
    // The snapshot that undo, redo or a selection made current, for the main model controller.
    void snapshotChanged(const backend::serialization::MainHistorySnapshot& snapshot);
    // The row that is now current (column 0), after every push, undo, redo and selection.
    void snapshotSelected(QModelIndex index);

private:
    int snapshotCount() const;
    const backend::serialization::MainHistorySnapshot& snapshotInRow(int row) const;
    void beginPush();
    const backend::serialization::MainHistorySnapshot* push(
        backend::serialization::MainHistorySnapshot next);
    const backend::serialization::MainHistorySnapshot* pushed(
        const backend::serialization::MainHistorySnapshot* snapshot);
    void announce(const backend::serialization::MainHistorySnapshot& snapshot);
    QString rangeText(const backend::serialization::StoredNode* tree) const;
    // Drops the oldest rows while the history holds more than its memory budget.
    void keepWithinBudget();

    backend::serialization::MainHistory history;
    PlayerNameModel* playerNameModel;
    // UnchangedPushesKept alive.
    int unchangedPushesKept = 0;
    int pushCount = 0;
    // Range text per stored tree. A freed tree's address may be reused by a later tree, so the
    // cache is dropped whenever snapshots (and with them stored trees) are removed.
    mutable std::map<const backend::serialization::StoredNode*, QString> rangeTextCache;
};

class MainHistorySortFilterTableModel : public HistorySortFilterProxyBase {
    Q_OBJECT
public:
    struct NonPlayerColumnVisibility {
        bool timeVisible = true;
        bool boardVisible = true;
        bool deadcardsVisible = true;
        bool evFePlayersVisible = true;
        bool evFeNodesVisible = true;
        bool evFeSBVisible = true;
        bool evFeBBVisible = true;
    };
    using PlayerVisibility = std::array<bool, backend::serialization::kHistoryPlayers>;

    MainHistorySortFilterTableModel(NonPlayerColumnVisibility nonPlayerColumns,
                                    PlayerVisibility players, QObject* parent = nullptr);

    void setSourceModel(MainHistoryTableModel* model);
    MainHistoryTableModel* GetSourceModel() const { return source; }

    // Makes the row of the proxy index current through the source (with its signals).
    void SelectSnapshot(const QModelIndex& proxyIndex);
    QModelIndex GetCurrentIndex() const;
    QString GetBoard(int proxyRow) const;
    QString GetDeadcards(int proxyRow) const;
    // Proxy column of the first / last shown player column; -1 when none is shown or the
    // history is empty.
    int GetPlayerStartColumn() const;
    int GetPlayerEndColumn() const;

    // Player 0 to 9; throws ui::LogicError outside.
    void SetPlayerVisibility(int player, bool visible);
    bool GetPlayerVisibility(int player) const;
    void SetTimeColumnVisibility(bool visible);
    void SetBoardColumnVisibility(bool visible);
    void SetDeadcardsColumnVisibility(bool visible);
    void SetEVFEPlayersVisibility(bool visible);
    void SetEVFENodesVisibility(bool visible);
    void SetEVFESBVisibility(bool visible);
    void SetEVFEBBVisibility(bool visible);
    const NonPlayerColumnVisibility& GetNonPlayerColumnVisibility() const {
        return nonPlayerColumnVisibility;
    }

    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;

private:
    using QSortFilterProxyModel::setSourceModel;
    void setFlag(bool NonPlayerColumnVisibility::*flag, bool visible);
    int firstShownPlayerColumn(int from, int to, int step) const;

    PlayerVisibility visiblePlayers;
    NonPlayerColumnVisibility nonPlayerColumnVisibility;
    MainHistoryTableModel* source = nullptr;
};

// Calls forget with every snapshot whose row is about to leave the history, and with null before
// the history is reset (every snapshot leaves). A snapshot's address may be taken by a later one
// once it has gone, so whatever is kept per snapshot address must be dropped here. The
// connections live as long as context.
void forgetLeavingSnapshots(
    const MainHistoryTableModel& history, QObject* context,
    std::function<void(const backend::serialization::MainHistorySnapshot*)> forget);

}  // namespace ui

Q_DECLARE_METATYPE(const backend::range::Tree*)
Q_DECLARE_METATYPE(const backend::serialization::StoredNode*)
