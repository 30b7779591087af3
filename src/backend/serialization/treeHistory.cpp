/*
 * Undo and redo here only move a position along a list of snapshots, while an edit adds to the end
 * of the list and leaves the later states in place. NextWithTree builds a snapshot against the
 * current one, HoldsCurrentState can compare the two, and Push appends it and makes it current.
 * Push never drops anything itself: KeepWithinBudget is a separate call, which removes snapshots
 * from the front and then prunes the store they share.
 */
#include "backend/serialization/treeHistory.h"

#include <algorithm>
#include <stdexcept>

#include "backend/range/tree/treeCharacteristics.h"

namespace backend::serialization {

using backend::range::Tree;

namespace {

// DropOldest subtracts this figure as computed anew from the stored snapshot, so it must come out
// as it did when added: a message altered in between would put ownBytes off. A message capacity of
// 30 adds 31 bytes, one of 15 adds none.
std::size_t snapshotBytes(const TreeHistorySnapshot& snapshot) {
    const std::size_t message =
        snapshot.changeMessage.capacity() > 15 ? snapshot.changeMessage.capacity() + 1 : 0;
    return sizeof(TreeHistorySnapshot) + 4 * sizeof(void*) + message;
}

}  // namespace

Tree TreeHistorySnapshot::CreateTree() const {
    return tree ? tree->Restore() : Tree();
}

TreeHistory::TreeHistory(std::size_t budgetBytes) : budget(budgetBytes) {}

void TreeHistory::appendCopyOfCurrent(std::chrono::system_clock::time_point time) {
    TreeHistorySnapshot copy = snapshots[static_cast<std::size_t>(currentIndex)];
    copy.isValid = true;
    copy.creationTime = time;
    copy.isFirst = false;
    // Push appends the new snapshot straight after this copy, so the copy is never the newest.
    copy.isNewest = false;
    ownBytes += snapshotBytes(copy);
    snapshots.push_back(std::move(copy));
}

const TreeHistorySnapshot* TreeHistory::PushTree(const Tree& tree,
                                                 const std::string& changeMessage) {
    return Push(NextWithTree(tree, changeMessage));
}

TreeHistorySnapshot TreeHistory::NextWithTree(const Tree& tree, const std::string& changeMessage) {
    TreeHistorySnapshot snapshot;
    snapshot.isValid = true;
    snapshot.creationTime = std::chrono::system_clock::now();
    // Shared with the state the edit was made from wherever it did not change.
    const StoredTreePtr previous =
        currentIndex >= 0 ? snapshots[static_cast<std::size_t>(currentIndex)].tree : nullptr;
    snapshot.tree = store.Store(tree, previous);
    snapshot.changeMessage = changeMessage;
    const auto numbers = backend::range::treeCharacteristics::retrieveNumbers(tree);
    snapshot.numberOfGroups = numbers.numberOfGroups;
    snapshot.numberOfRanges = numbers.numberOfRanges;
    snapshot.numberOfFolders = numbers.numberOfFolders;
    return snapshot;
}

// The comparison is of pointers, not contents, so it should be made while the position is still
// the one NextWithTree stored against.
bool TreeHistory::HoldsCurrentState(const TreeHistorySnapshot& next) const {
    const int n = static_cast<int>(snapshots.size());
    if (currentIndex < 0 || currentIndex >= n) return false;
    // The store gives an unchanged tree as the current snapshot's own.
    return next.tree == snapshots[static_cast<std::size_t>(currentIndex)].tree;
}

const TreeHistorySnapshot* TreeHistory::Push(TreeHistorySnapshot snapshot) {
    const int before = static_cast<int>(snapshots.size());
    // An edit made after an undo or a selection: the state it was made from is appended first,
    // so that undo from the new snapshot returns to it; the snapshots in between stay.
    if (before >= 1 && currentIndex >= 0 && currentIndex < before - 1)
        appendCopyOfCurrent(snapshot.creationTime);
    snapshot.isFirst = snapshots.empty();
    snapshot.isNewest = true;
    ownBytes += snapshotBytes(snapshot);
    snapshots.push_back(std::move(snapshot));
    // The index was taken before any copy was appended, so it still finds the former newest. With
    // three snapshots and the first current, the copy lands at 3 and the new one at 4, index 2
    // loses the mark, and Undo then leads to 3.
    if (before >= 1) snapshots[static_cast<std::size_t>(before - 1)].isNewest = false;
    currentIndex = static_cast<int>(snapshots.size()) - 1;
    return &snapshots.back();
}

std::size_t TreeHistory::GetHeldBytes() const {
    return ownBytes + store.HeldBytes();
}

bool TreeHistory::OldestShouldGo() const {
    return oldestShouldGo(GetHeldBytes(), budget, snapshots.size(), currentIndex);
}

void TreeHistory::DropOldest() {
    if (snapshots.size() < 2 || currentIndex == 0) return;
    // Subtracted before the erase, while the front is still the snapshot that goes.
    ownBytes -= snapshotBytes(snapshots.front());
    snapshots.erase(snapshots.begin());
    snapshots.front().isFirst = true;
    // Every later snapshot has moved down one place; the current one at 3 is now at 2.
    --currentIndex;
    ++droppedCount;
}

int TreeHistory::KeepWithinBudget() {
    const int dropped = dropOldestWhileBeyondBudget(*this);
    // Pruned once for the whole batch, after the snapshots have let go of their trees.
    if (dropped > 0) store.Prune();
    return dropped;
}

const TreeHistorySnapshot& TreeHistory::moveTo(int index) const {
    currentIndex = index;
    return snapshots[static_cast<std::size_t>(index)];
}

const TreeHistorySnapshot& TreeHistory::SelectSnapshot(int index) const {
    if (snapshots.empty()) throw std::logic_error("TreeHistory: no snapshot to select");
    // With five snapshots, index 9 selects 4 and index -1 selects 0.
    return moveTo(std::clamp(index, 0, static_cast<int>(snapshots.size()) - 1));
}

const TreeHistorySnapshot& TreeHistory::Undo() const {
    if (snapshots.empty()) throw std::logic_error("TreeHistory: nothing to undo");
    // At the oldest snapshot this returns that same snapshot again rather than throwing.
    return moveTo(std::max(currentIndex - 1, 0));
}

const TreeHistorySnapshot& TreeHistory::Redo() const {
    if (snapshots.empty()) throw std::logic_error("TreeHistory: nothing to redo");
    return moveTo(std::min(currentIndex + 1, static_cast<int>(snapshots.size()) - 1));
}

}  // namespace backend::serialization
