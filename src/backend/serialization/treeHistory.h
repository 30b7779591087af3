#pragma once

// The undo/redo history of the personal range tree. A snapshot keeps the tree in its compact
// stored form (storedTree.h): the folders, ranges and notes an edit did not change are shared
// with the snapshot before it, so that an edit costs the history what it changed. The history
// keeps within a memory budget: when a push takes it beyond, the oldest snapshots go (never the
// current one), and the history says how many went.

#include <boost/container/stable_vector.hpp>
#include <chrono>
#include <cstddef>
#include <string>

#include "backend/range/tree/tree.h"
#include "backend/serialization/historyBudget.h"
#include "backend/serialization/storedTree.h"

namespace backend::serialization {

class TreeHistory;

class TreeHistorySnapshot {
public:
    TreeHistorySnapshot() = default;
    TreeHistorySnapshot(TreeHistorySnapshot&&) = default;
    TreeHistorySnapshot& operator=(TreeHistorySnapshot&&) = default;
    TreeHistorySnapshot(const TreeHistorySnapshot&) = default;
    TreeHistorySnapshot& operator=(const TreeHistorySnapshot&) = default;

    // A complete, independent range tree of this state.
    backend::range::Tree CreateTree() const;

    bool isValid = false;
    std::chrono::system_clock::time_point creationTime = std::chrono::system_clock::now();
    int numberOfGroups = 0;
    int numberOfRanges = 0;
    int numberOfFolders = 0;
    // The tree of this state; nodes and ranges equal to those of other snapshots are shared.
    StoredTreePtr tree;
    std::string changeMessage;
    bool isFirst = false;
    bool isNewest = false;
};

class TreeHistory {
public:
    using Snapshots = boost::container::stable_vector<TreeHistorySnapshot>;

    // A history that keeps within the budget in bytes.
    explicit TreeHistory(std::size_t budgetBytes = kHistoryMemoryBudgetBytes);
    // Snapshots are handed out by address: the history stays where it was made.
    TreeHistory(const TreeHistory&) = delete;
    TreeHistory& operator=(const TreeHistory&) = delete;
    TreeHistory(TreeHistory&&) = delete;
    TreeHistory& operator=(TreeHistory&&) = delete;

    // Appends a snapshot of the tree (after the newest one, whatever is current) and makes it
    // current. While an older snapshot is current (after an undo or a selection) a copy of it is
    // appended first, so that undo from the new snapshot returns to the state the edit was made
    // from; the snapshots in between stay.
    const TreeHistorySnapshot* PushTree(const backend::range::Tree& tree,
                                        const std::string& changeMessage);
    // The snapshot PushTree would append, not yet appended, and its push. With HoldsCurrentState
    // they let an owner leave out a step that changes nothing.
    TreeHistorySnapshot NextWithTree(const backend::range::Tree& tree,
                                     const std::string& changeMessage);
    const TreeHistorySnapshot* Push(TreeHistorySnapshot next);
    // Whether the snapshot (from NextWithTree) holds exactly the current snapshot's tree: the same
    // folders, ranges, names, notes and colours. False while the history is empty.
    bool HoldsCurrentState(const TreeHistorySnapshot& next) const;

    // Each moves the current position (clamped to the list) and returns the snapshot there.
    // Throw std::logic_error on an empty history.
    const TreeHistorySnapshot& SelectSnapshot(int index) const;
    const TreeHistorySnapshot& Undo() const;
    const TreeHistorySnapshot& Redo() const;

    int GetCurrentSnapshotIndex() const { return currentIndex; }
    Snapshots::const_iterator begin() const { return snapshots.begin(); }
    Snapshots::const_iterator end() const { return snapshots.end(); }

    // ----- The memory budget. -----
    // What the snapshots and the stored trees they hold take, in bytes (estimated).
    std::size_t GetHeldBytes() const;
    std::size_t GetBudgetBytes() const { return budget; }
    // Whether the history holds more than its budget and its oldest snapshot may go (it is not
    // the current one, and at least two snapshots remain).
    bool OldestShouldGo() const;
    // Removes the oldest snapshot (not the current one) as one dropped for the budget.
    void DropOldest();
    // Drops oldest snapshots while OldestShouldGo; returns how many went.
    int KeepWithinBudget();
    int GetDroppedCount() const { return droppedCount; }

private:
    void appendCopyOfCurrent(std::chrono::system_clock::time_point time);
    const TreeHistorySnapshot& moveTo(int index) const;

    mutable int currentIndex = -1;
    std::size_t budget;
    int droppedCount = 0;
    std::size_t ownBytes = 0;
    TreeStore store;
    Snapshots snapshots;
};

}  // namespace backend::serialization
