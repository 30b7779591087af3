#include "backend/serialization/mainHistory.h"

#include <algorithm>
#include <stdexcept>

#include "backend/evFe/nodes.h"
#include "backend/range/tree/treeComparators.h"

namespace backend::serialization {

using backend::range::Tree;

namespace {

void checkPlayer(int player) {
    if (player < 0 || player >= kHistoryPlayers)
        throw std::out_of_range("MainHistory: player index outside 0 to 9");
}

void checkTrees(const std::vector<const Tree*>& trees, std::size_t maximum) {
    if (trees.size() > maximum) throw std::out_of_range("MainHistory: more than ten range trees");
    for (const Tree* tree : trees)
        if (tree == nullptr) throw std::out_of_range("MainHistory: null range tree");
}

int countEvFeNodes(const backend::evFe::TreeNode& node) {
    int count = 1;
    for (const auto& child : node.GetChildren()) count += countEvFeNodes(*child);
    return count;
}

}  // namespace

std::shared_ptr<const backend::range::HandRange> MainHistorySnapshot::emptyRangeToTrain() {
    static const auto empty = std::make_shared<const backend::range::HandRange>();
    return empty;
}

bool treeLess(const Tree& first, const Tree& second) {
    return backend::range::treeComparators::compareNodesResolvingExternalReferences(
               first.GetRoot(), second.GetRoot()) == -1;
}

MainHistorySnapshot MainHistory::getSnapshotBasis() const {
    if (currentIndex == -1) {
        MainHistorySnapshot basis;
        basis.isValid = true;
        return basis;
    }
    MainHistorySnapshot basis = snapshots[static_cast<std::size_t>(currentIndex)];
    basis.creationTime = std::chrono::system_clock::now();
    return basis;
}

const Tree* MainHistory::storeOrFindTree(const Tree& tree) {
    const auto [first, last] = treePool.equal_range(tree);
    for (auto entry = first; entry != last; ++entry)
        if (entry->EqualsResolvingExternalReferences(tree)) return &*entry;
    // A deep copy, placed after the entries equivalent to it.
    return &*treePool.insert(tree);
}

std::vector<const Tree*> MainHistory::storeOrFindTrees(const std::vector<const Tree*>& trees) {
    std::vector<const Tree*> pooled;
    pooled.reserve(trees.size());
    for (const Tree* tree : trees) pooled.push_back(storeOrFindTree(*tree));
    return pooled;
}

const MainHistorySnapshot* MainHistory::pushSnapshot(MainHistorySnapshot basis) {
    // An edit made after an undo or a selection: the state it was made from is appended first,
    // so that undo from the new snapshot returns to it. The snapshots after the old position
    // stay where they are (nothing is ever discarded).
    const int before = static_cast<int>(snapshots.size());
    if (before >= 1 && currentIndex >= 0 && currentIndex < before - 1) {
        MainHistorySnapshot origin = snapshots[static_cast<std::size_t>(currentIndex)];
        origin.creationTime = basis.creationTime;
        origin.isFirst = false;
        origin.isNewest = false;
        snapshots.push_back(std::move(origin));
    }
    basis.isFirst = snapshots.empty();
    basis.isNewest = true;
    snapshots.push_back(std::move(basis));
    if (before >= 1) snapshots[static_cast<std::size_t>(before - 1)].isNewest = false;
    currentIndex = static_cast<int>(snapshots.size()) - 1;
    return &snapshots.back();
}

const MainHistorySnapshot* MainHistory::PushPlayerRange(int player, const Tree& tree) {
    checkPlayer(player);
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.playerTrees[static_cast<std::size_t>(player)] = storeOrFindTree(tree);
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushAllPlayerRanges(const std::vector<const Tree*>& trees) {
    checkTrees(trees, kHistoryPlayers);
    MainHistorySnapshot basis = getSnapshotBasis();
    const std::vector<const Tree*> pooled = storeOrFindTrees(trees);
    std::copy(pooled.begin(), pooled.end(), basis.playerTrees.begin());
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushBoard(std::string board) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.boardText = std::move(board);
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushDeadcards(std::string deadcards) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.deadcardsText = std::move(deadcards);
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushBoardAndDeadcards(std::string board,
                                                              std::string deadcards) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.boardText = std::move(board);
    basis.deadcardsText = std::move(deadcards);
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushPlayerName(int player, std::string name) {
    checkPlayer(player);
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.playerNames[static_cast<std::size_t>(player)] = std::move(name);
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushEvFeMemento(
    const backend::evFe::Tree& tree, const std::vector<const Tree*>& rangeTrees) {
    checkTrees(rangeTrees, kHistoryPlayers);
    const backend::evFe::RootNode* root = tree.GetRoot();
    if (root == nullptr) throw std::out_of_range("MainHistory: EV/FE tree without root");
    // Written before anything changes: a tree the memento cannot hold leaves the history as it was.
    EvFeInternalTreeMemento memento(tree, rangeTrees);
    MainHistorySnapshot basis = getSnapshotBasis();
    // From now on the memento reads only pooled trees, which edits of the live trees do not touch.
    memento.SetRangeTrees(storeOrFindTrees(rangeTrees));
    evFeMementos.push_back(std::move(memento));
    basis.evFeMemento = &evFeMementos.back();
    if (const backend::evFe::TableProperties* table = root->GetTableProperties()) {
        basis.evFeSmallBlind = table->smallBlind;
        basis.evFeBigBlind = table->bigBlind;
        basis.evFeNumberOfPlayers = static_cast<double>(table->numberOfPlayers);
    } else {
        basis.evFeSmallBlind = basis.evFeBigBlind = basis.evFeNumberOfPlayers = 0.0;
    }
    basis.evFeNumberOfNodes = static_cast<double>(countEvFeNodes(*root));
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushTrainingScenarioRanges(std::string identifier,
                                                                   const Tree& tree) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.trainingScenarioIdentifier = std::move(identifier);
    basis.trainingScenarioTree = storeOrFindTree(tree);
    return pushSnapshot(std::move(basis));
}

const MainHistorySnapshot* MainHistory::PushTrainingScenarioRangeToTrain(
    std::string identifier, const backend::range::HandRange& range) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.trainingScenarioIdentifier = std::move(identifier);
    basis.rangeToTrain = std::make_shared<const backend::range::HandRange>(range);
    return pushSnapshot(std::move(basis));
}

bool MainHistory::treeInUse(const Tree* tree) const {
    for (const MainHistorySnapshot& snapshot : snapshots) {
        for (const Tree* player : snapshot.playerTrees)
            if (player == tree) return true;
        if (snapshot.trainingScenarioTree == tree) return true;
        if (snapshot.evFeMemento != nullptr)
            for (const Tree* used : snapshot.evFeMemento->GetRangeTrees())
                if (used == tree) return true;
    }
    return false;
}

void MainHistory::RemoveSnapshot(int index) {
    const int n = static_cast<int>(snapshots.size());
    if (index < 0 || index >= n) throw std::out_of_range("MainHistory: no snapshot at that index");
    if (index == currentIndex) return;
    if (index == 0 && n >= 2) snapshots[1].isFirst = true;
    if (n >= 2 && index == n - 1) snapshots[static_cast<std::size_t>(n - 2)].isNewest = true;

    const auto candidates = snapshots[static_cast<std::size_t>(index)].playerTrees;
    snapshots.erase(snapshots.begin() + index);
    if (index < currentIndex) --currentIndex;

    std::vector<const Tree*> handled;
    for (const Tree* tree : candidates) {
        if (tree == nullptr || std::find(handled.begin(), handled.end(), tree) != handled.end())
            continue;
        handled.push_back(tree);
        if (treeInUse(tree)) continue;
        // Exactly this entry goes, not another one the order treats as equivalent.
        const auto [first, last] = treePool.equal_range(*tree);
        for (auto entry = first; entry != last; ++entry) {
            if (&*entry == tree) {
                treePool.erase(entry);
                break;
            }
        }
    }
}

const MainHistorySnapshot& MainHistory::moveTo(int index) const {
    currentIndex = index;
    return snapshots[static_cast<std::size_t>(index)];
}

const MainHistorySnapshot& MainHistory::SelectSnapshot(int index) const {
    if (snapshots.empty()) throw std::logic_error("MainHistory: no snapshot to select");
    return moveTo(std::clamp(index, 0, static_cast<int>(snapshots.size()) - 1));
}

const MainHistorySnapshot& MainHistory::Undo() const {
    if (snapshots.empty()) throw std::logic_error("MainHistory: nothing to undo");
    return moveTo(std::max(currentIndex - 1, 0));
}

const MainHistorySnapshot& MainHistory::Redo() const {
    if (snapshots.empty()) throw std::logic_error("MainHistory: nothing to redo");
    return moveTo(std::min(currentIndex + 1, static_cast<int>(snapshots.size()) - 1));
}

bool MainHistory::currentIndexValid() const {
    const int n = static_cast<int>(snapshots.size());
    return n >= 1 && currentIndex != -1 && currentIndex < n;
}

bool MainHistory::UndoPossible() const {
    return currentIndexValid() && currentIndex != 0;
}

bool MainHistory::RedoPossible() const {
    return currentIndexValid() && currentIndex != static_cast<int>(snapshots.size()) - 1;
}

bool MainHistory::IsSnapshotExisting(const MainHistorySnapshot* snapshot) const {
    for (const MainHistorySnapshot& stored : snapshots)
        if (&stored == snapshot) return true;
    return false;
}

}  // namespace backend::serialization
