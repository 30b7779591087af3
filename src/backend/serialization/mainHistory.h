#pragma once

// The undo/redo history of a whole analysis: a list of snapshots that only grows at its end
// (undo, redo and selection move the current position; only explicit removals and the memory
// budget shorten it). An edit made from an older position appends that position's state again
// before the edit, so the state before an edit is always the snapshot just before it.
// A snapshot holds what its edit changed and shares everything else with the snapshot before it:
// range trees are kept in their compact stored form (storedTree.h), whose unchanged nodes and
// ranges are shared; EV/FE mementos and their range trees, the trainer's range and all texts are
// shared values. The history keeps within a memory budget: when a push takes it beyond, the
// oldest snapshots go (never the current one), and the history says how many went.

#include <array>
#include <boost/container/stable_vector.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/tree.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/historyBudget.h"
#include "backend/serialization/storedTree.h"

namespace backend::serialization {

inline constexpr int kHistoryPlayers = 10;

// An EV/FE memento with the range trees it reads, as the history keeps them.
struct StoredEvFe {
    std::vector<std::shared_ptr<const backend::range::Tree>> rangeTrees;
    EvFeInternalTreeMemento memento;
};

// One complete state. A plain value: copies share trees and memento.
struct MainHistorySnapshot {
    bool isValid = false;
    std::chrono::system_clock::time_point creationTime = std::chrono::system_clock::now();
    // Range trees of players 0 to 9 in their stored form (StoredNode::Restore gives the live
    // tree); null while none was pushed.
    std::array<StoredTreePtr, kHistoryPlayers> playerTrees{};
    std::string boardText;
    std::string deadcardsText;
    std::array<std::string, kHistoryPlayers> playerNames;
    bool isFirst = false;
    bool isNewest = false;
    // The EV/FE tree of the last EV/FE push with four key figures (meaningful while it is set).
    // It lies in evFeHeld, which keeps it and its range trees alive with the snapshot.
    const EvFeInternalTreeMemento* evFeMemento = nullptr;
    std::shared_ptr<const StoredEvFe> evFeHeld;
    double evFeSmallBlind = 0.0;
    double evFeBigBlind = 0.0;
    double evFeNumberOfPlayers = 0.0;
    double evFeNumberOfNodes = 0.0;
    std::string trainingScenarioIdentifier;
    StoredTreePtr trainingScenarioTree;
    // The range to train of the last range-to-train push: an immutable value shared by the
    // snapshots that copy it (a range is about 17 KB; a push of a text must not copy it). Never
    // null: the empty range until the first such push.
    std::shared_ptr<const backend::range::HandRange> rangeToTrain = emptyRangeToTrain();

    static std::shared_ptr<const backend::range::HandRange> emptyRangeToTrain();
};

class MainHistory {
public:
    using Snapshots = boost::container::stable_vector<MainHistorySnapshot>;

    // A history that keeps within the budget in bytes.
    explicit MainHistory(std::size_t budgetBytes = kHistoryMemoryBudgetBytes);
    // Snapshots are handed out by address: the history stays where it was made.
    MainHistory(const MainHistory&) = delete;
    MainHistory& operator=(const MainHistory&) = delete;
    MainHistory(MainHistory&&) = delete;
    MainHistory& operator=(MainHistory&&) = delete;

    // Every push appends a copy of the current snapshot with one part replaced, makes it current
    // and returns its address. A push while an older snapshot is current (after an undo or a
    // selection) first appends a copy of that snapshot, so that undo from the new one returns to
    // the state it was made from; the snapshots in between stay. Invalid arguments (a player
    // outside 0 to 9, a null pointer, more than ten trees) throw std::out_of_range before anything
    // changes.
    const MainHistorySnapshot* PushPlayerRange(int player, const backend::range::Tree& tree);
    const MainHistorySnapshot* PushAllPlayerRanges(
        const std::vector<const backend::range::Tree*>& trees);
    const MainHistorySnapshot* PushBoard(std::string board);
    const MainHistorySnapshot* PushDeadcards(std::string deadcards);
    const MainHistorySnapshot* PushBoardAndDeadcards(std::string board, std::string deadcards);
    const MainHistorySnapshot* PushPlayerName(int player, std::string name);
    const MainHistorySnapshot* PushEvFeMemento(
        const backend::evFe::Tree& tree,
        const std::vector<const backend::range::Tree*>& rangeTrees);
    const MainHistorySnapshot* PushTrainingScenarioRanges(std::string identifier,
                                                          const backend::range::Tree& tree);
    const MainHistorySnapshot* PushTrainingScenarioRangeToTrain(
        std::string identifier, const backend::range::HandRange& range);

    // The snapshot each push above would append, not yet appended: a copy of the current
    // snapshot with one part replaced (checked and thrown as the pushes do). Push appends it.
    // Together with HoldsCurrentState they let an owner leave out a step that changes nothing.
    MainHistorySnapshot NextWithPlayerRange(int player, const backend::range::Tree& tree);
    MainHistorySnapshot NextWithAllPlayerRanges(
        const std::vector<const backend::range::Tree*>& trees);
    MainHistorySnapshot NextWithBoard(std::string board);
    MainHistorySnapshot NextWithDeadcards(std::string deadcards);
    MainHistorySnapshot NextWithBoardAndDeadcards(std::string board, std::string deadcards);
    MainHistorySnapshot NextWithPlayerName(int player, std::string name);
    MainHistorySnapshot NextWithEvFeMemento(
        const backend::evFe::Tree& tree,
        const std::vector<const backend::range::Tree*>& rangeTrees);
    MainHistorySnapshot NextWithTrainingScenarioRanges(std::string identifier,
                                                       const backend::range::Tree& tree);
    MainHistorySnapshot NextWithTrainingScenarioRangeToTrain(
        std::string identifier, const backend::range::HandRange& range);
    const MainHistorySnapshot* Push(MainHistorySnapshot next);
    // Whether the snapshot (one of the Next* above) holds exactly the state of the current one:
    // the same ranges, texts, names, EV/FE tree and trainer ranges (its time aside). False while
    // the history is empty.
    bool HoldsCurrentState(const MainHistorySnapshot& next) const;

    // Removes a snapshot other than the current one (the current one stays: nothing happens) and
    // whatever it alone held. Throws std::out_of_range for an index outside the list.
    void RemoveSnapshot(int index);

    // ----- The memory budget. -----
    // What the snapshots and the pieces they hold take, in bytes (estimated from their sizes).
    std::size_t GetHeldBytes() const;
    std::size_t GetBudgetBytes() const { return budget; }
    // Whether the history holds more than its budget and its oldest snapshot may go (it is not
    // the current one, and at least two snapshots remain).
    bool OldestShouldGo() const;
    // Removes the oldest snapshot as one dropped for the budget.
    void DropOldest();
    // Drops oldest snapshots while OldestShouldGo; returns how many went.
    int KeepWithinBudget();
    // Snapshots dropped for the budget since the history last held a single snapshot.
    int GetDroppedCount() const { return droppedCount; }

    // Each moves the current position (clamped to the list) and returns the snapshot there.
    // Throw std::logic_error on an empty history.
    const MainHistorySnapshot& SelectSnapshot(int index) const;
    const MainHistorySnapshot& Undo() const;
    const MainHistorySnapshot& Redo() const;
    bool UndoPossible() const;
    bool RedoPossible() const;
    bool IsSnapshotExisting(const MainHistorySnapshot* snapshot) const;
    int GetCurrentSnapshotIndex() const { return currentIndex; }
    Snapshots::const_iterator begin() const { return snapshots.begin(); }
    Snapshots::const_iterator end() const { return snapshots.end(); }

private:
    MainHistorySnapshot getSnapshotBasis() const;
    const MainHistorySnapshot* currentSnapshot() const;
    std::shared_ptr<const backend::range::Tree> shareOrCopy(
        const backend::range::Tree& tree,
        const std::vector<std::shared_ptr<const backend::range::Tree>>& before, std::size_t at);
    const MainHistorySnapshot* pushSnapshot(MainHistorySnapshot basis);
    bool currentIndexValid() const;
    const MainHistorySnapshot& moveTo(int index) const;

    mutable int currentIndex = -1;
    std::size_t budget;
    int droppedCount = 0;
    // What the snapshots hold of their own; the store accounts for the shared pieces.
    std::size_t ownBytes = 0;
    TreeStore store;
    Snapshots snapshots;
};

}  // namespace backend::serialization
