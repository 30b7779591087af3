#pragma once

// The undo/redo history of the personal range tree. A snapshot keeps the folder structure and,
// in place of each top-level range subtree, an external reference into a pool of range subtrees
// that the history owns; equal subtrees are pooled once. Nothing ever leaves the pool or the
// list while the history lives.

#include <boost/container/stable_vector.hpp>
#include <chrono>
#include <set>
#include <string>

#include "backend/range/tree/tree.h"

namespace backend::range {
class TreeFolderNode;
class TreeRangeNode;
}  // namespace backend::range

namespace backend::serialization {

class TreeHistory;

// True when the first tree orders before the second, external references compared by their
// targets (a coarse order: equivalent trees may still be unequal).
bool rangeTreeLessResolvingExternalReferences(const backend::range::Tree& first,
                                              const backend::range::Tree& second);

struct RangeTreeLessResolvingExternalReferences {
    bool operator()(const backend::range::Tree& first, const backend::range::Tree& second) const {
        return rangeTreeLessResolvingExternalReferences(first, second);
    }
};

class TreeHistorySnapshot {
public:
    explicit TreeHistorySnapshot(const TreeHistory& owner);
    TreeHistorySnapshot(TreeHistorySnapshot&&) = default;
    TreeHistorySnapshot& operator=(TreeHistorySnapshot&&) = default;

    // A complete, independent range tree of this state.
    backend::range::Tree CreateTree() const;

    bool isValid = false;
    std::chrono::system_clock::time_point creationTime = std::chrono::system_clock::now();
    int numberOfGroups = 0;
    int numberOfRanges = 0;
    int numberOfFolders = 0;
    // Folders as copies, top-level ranges as external references into the owner's pool.
    backend::range::Tree referenceTree;
    const TreeHistory* ownerHistory;
    std::string changeMessage;
    bool isFirst = false;
    bool isNewest = false;
};

class TreeHistory {
public:
    using Snapshots = boost::container::stable_vector<TreeHistorySnapshot>;
    using Pool = std::multiset<backend::range::Tree, RangeTreeLessResolvingExternalReferences>;

    TreeHistory() = default;
    // Snapshots point into the pool by address: the history stays where it was made.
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

    // Each moves the current position (clamped to the list) and returns the snapshot there.
    // Throw std::logic_error on an empty history.
    const TreeHistorySnapshot& SelectSnapshot(int index) const;
    const TreeHistorySnapshot& Undo() const;
    const TreeHistorySnapshot& Redo() const;

    int GetCurrentSnapshotIndex() const { return currentIndex; }
    Snapshots::const_iterator begin() const { return snapshots.begin(); }
    Snapshots::const_iterator end() const { return snapshots.end(); }
    // Read access for checks and statistics.
    const Pool& GetRangeTreePool() const { return rangeTreePool; }

private:
    friend class TreeHistorySnapshot;

    const backend::range::Tree* storeOrFindRangeTree(const backend::range::Tree& tree);
    void copyChildNodesCreatingExternalReferences(const backend::range::TreeNode& source,
                                                  backend::range::TreeNode& destination);
    void copyChildNodesResolvingExternalReferences(const backend::range::TreeNode& source,
                                                   backend::range::TreeNode& destination) const;
    // Copies folders and external references (to the same pool entries) of a reference tree.
    void copyChildNodesKeepingExternalReferences(const backend::range::TreeNode& source,
                                                 backend::range::TreeNode& destination);
    void appendCopyOfCurrent(std::chrono::system_clock::time_point time);
    static backend::range::TreeFolderNode* copyFolderNode(
        backend::range::TreeNode& parent, const backend::range::TreeFolderNode& folder);
    static void appendExternalReferenceNode(backend::range::TreeNode& parent,
                                            const backend::range::TreeRangeNode& range);
    const TreeHistorySnapshot& moveTo(int index) const;

    mutable int currentIndex = -1;
    Pool rangeTreePool;
    Snapshots snapshots;
};

}  // namespace backend::serialization
