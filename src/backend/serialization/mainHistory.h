#pragma once

// The undo/redo history of a whole analysis: a list of snapshots that only grows at its end
// (undo, redo and selection move the current position; only explicit removals shorten it). An
// edit made from an older position appends that position's state again before the edit, so the
// state before an edit is always the snapshot just before it.
// Snapshots share everything that did not change: range trees live once in a pool of equal trees,
// EV/FE mementos in a store of their own, and snapshots point into both.

#include <array>
#include <boost/container/stable_vector.hpp>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/evFe/tree.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/evFeInternalTreeMemento.h"

namespace backend::serialization {

inline constexpr int kHistoryPlayers = 10;

// One complete state. A plain value: copies share trees and memento.
struct MainHistorySnapshot {
    bool isValid = false;
    std::chrono::system_clock::time_point creationTime = std::chrono::system_clock::now();
    // Range trees of players 0 to 9 in the history's pool; null while none was pushed.
    std::array<const backend::range::Tree*, kHistoryPlayers> playerTrees{};
    std::string boardText;
    std::string deadcardsText;
    std::array<std::string, kHistoryPlayers> playerNames;
    bool isFirst = false;
    bool isNewest = false;
    // The EV/FE tree of the last EV/FE push with four key figures (meaningful while it is set).
    const EvFeInternalTreeMemento* evFeMemento = nullptr;
    double evFeSmallBlind = 0.0;
    double evFeBigBlind = 0.0;
    double evFeNumberOfPlayers = 0.0;
    double evFeNumberOfNodes = 0.0;
    std::string trainingScenarioIdentifier;
    const backend::range::Tree* trainingScenarioTree = nullptr;
    // The range to train of the last range-to-train push: an immutable value shared by the
    // snapshots that copy it (a range is about 17 KB; a push of a text must not copy it). Never
    // null: the empty range until the first such push.
    std::shared_ptr<const backend::range::HandRange> rangeToTrain = emptyRangeToTrain();

    static std::shared_ptr<const backend::range::HandRange> emptyRangeToTrain();
};

// The pool's order (coarse: equivalent trees may be unequal; equality decides sharing).
bool treeLess(const backend::range::Tree& first, const backend::range::Tree& second);

struct TreeLess {
    bool operator()(const backend::range::Tree& first, const backend::range::Tree& second) const {
        return treeLess(first, second);
    }
};

class MainHistory {
public:
    using Snapshots = boost::container::stable_vector<MainHistorySnapshot>;
    using Mementos = boost::container::stable_vector<EvFeInternalTreeMemento>;
    using Pool = std::multiset<backend::range::Tree, TreeLess>;

    MainHistory() = default;
    // Snapshots point into the pool and the memento store: the history stays where it was made.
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

    // Removes a snapshot other than the current one (the current one stays: nothing happens) and
    // the player trees it alone used. Throws std::out_of_range for an index outside the list.
    void RemoveSnapshot(int index);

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

    // Read access for checks and statistics.
    const Pool& GetTreePool() const { return treePool; }
    const Mementos& GetEvFeMementos() const { return evFeMementos; }

private:
    MainHistorySnapshot getSnapshotBasis() const;
    const backend::range::Tree* storeOrFindTree(const backend::range::Tree& tree);
    std::vector<const backend::range::Tree*> storeOrFindTrees(
        const std::vector<const backend::range::Tree*>& trees);
    const MainHistorySnapshot* pushSnapshot(MainHistorySnapshot basis);
    bool currentIndexValid() const;
    bool treeInUse(const backend::range::Tree* tree) const;
    const MainHistorySnapshot& moveTo(int index) const;

    mutable int currentIndex = -1;
    Pool treePool;
    Snapshots snapshots;
    Mementos evFeMementos;
};

}  // namespace backend::serialization
