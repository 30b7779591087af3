/*
 * Builds the next state of an analysis from the current one and keeps the states in a list through
 * which undo and redo move an index. A Push* call runs its Next* partner, which checks its
 * arguments, copies the current snapshot and replaces one part; pushSnapshot then appends the
 * result and makes it current. HoldsCurrentState can be asked between those two steps to leave out
 * an edit that changes nothing. The byte helpers feed ownBytes and the store's account, whose sum
 * is measured against the budget when old snapshots are dropped.
 */
#include "backend/serialization/mainHistory.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "backend/evFe/nodes.h"

namespace backend::serialization {

using backend::range::Tree;

namespace {

// Runs before the index is cast to std::size_t, where -1 would turn into a huge array position.
void checkPlayer(int player) {
    if (player < 0 || player >= kHistoryPlayers)
        throw std::out_of_range("MainHistory: player index outside 0 to 9");
}

// Fewer trees than the maximum, even none, are accepted. The null check lets the callers
// dereference every entry without testing it again.
void checkTrees(const std::vector<const Tree*>& trees, std::size_t maximum) {
    if (trees.size() > maximum) throw std::out_of_range("MainHistory: more than ten range trees");
    for (const Tree* tree : trees)
        if (tree == nullptr) throw std::out_of_range("MainHistory: null range tree");
}

// Counts the node itself plus its whole subtree, so a root with two leaf children gives 3.
int countEvFeNodes(const backend::evFe::TreeNode& node) {
    int count = 1;
    for (const auto& child : node.GetChildren()) count += countEvFeNodes(*child);
    return count;
}

// Up to a capacity of 15 the characters are taken to lie inside the string object, which sizeof of
// its owner already covers. Beyond that the buffer and its terminator count: a capacity of 30
// gives 31. Capacity is used, not length, because that is what is allocated.
std::size_t textBytes(const std::string& text) {
    return text.capacity() > 15 ? text.capacity() + 1 : 0;
}

// What a snapshot holds of its own (the pieces it shares count in the store's account).
std::size_t snapshotBytes(const MainHistorySnapshot& snapshot) {
    // The snapshot and the list's node for it.
    std::size_t bytes = sizeof(MainHistorySnapshot) + 4 * sizeof(void*);
    bytes += textBytes(snapshot.boardText) + textBytes(snapshot.deadcardsText) +
             textBytes(snapshot.trainingScenarioIdentifier);
    // The string objects are part of the snapshot's own size, so only their separate buffers are
    // added here.
    for (const std::string& name : snapshot.playerNames) bytes += textBytes(name);
    return bytes;
}

// Sums the element, its attributes and, by recursion, its children. Name and value lengths are
// added as if each node had its own copy of the text, which makes this an estimate.
std::size_t xmlBytes(const rapidxml::xml_node<>& node) {
    std::size_t bytes = sizeof(rapidxml::xml_node<>) + node.name_size() + node.value_size();
    for (const auto* attribute = node.first_attribute(); attribute;
         attribute = attribute->next_attribute())
        bytes +=
            sizeof(rapidxml::xml_attribute<>) + attribute->name_size() + attribute->value_size();
    for (const auto* child = node.first_node(); child; child = child->next_sibling())
        bytes += xmlBytes(*child);
    return bytes;
}

// Estimates one group plus four pointers of container overhead for each used weight, on top of the
// range object itself.
std::size_t rangeBytes(const backend::range::HandRange& range) {
    return sizeof(backend::range::HandRange) +
           range.GetUsedWeights().size() *
               (sizeof(backend::range::HandRange::HandGroup) + 4 * sizeof(void*));
}

// Equal elements: the same names, values and attributes in the same order, and equal children.
bool sameXml(const rapidxml::xml_node<>& a, const rapidxml::xml_node<>& b) {
    // The lengths are compared first because they are cheap and settle most differences. The text
    // is read through its explicit length, since rapidxml strings need not end in a zero.
    if (a.type() != b.type() || a.name_size() != b.name_size() ||
        a.value_size() != b.value_size() ||
        std::string_view(a.name(), a.name_size()) != std::string_view(b.name(), b.name_size()) ||
        std::string_view(a.value(), a.value_size()) != std::string_view(b.value(), b.value_size()))
        return false;
    const auto* x = a.first_attribute();
    const auto* y = b.first_attribute();
    // Both attribute lists are walked in step until either ends, so the same attributes in another
    // order count as different.
    for (; x != nullptr && y != nullptr; x = x->next_attribute(), y = y->next_attribute()) {
        if (std::string_view(x->name(), x->name_size()) !=
                std::string_view(y->name(), y->name_size()) ||
            std::string_view(x->value(), x->value_size()) !=
                std::string_view(y->value(), y->value_size()))
            return false;
    }
    // A pointer left over means that one list is longer: with three attributes against two, x
    // stands on the third while y is null.
    if (x != nullptr || y != nullptr) return false;
    const auto* c = a.first_node();
    const auto* d = b.first_node();
    for (; c != nullptr && d != nullptr; c = c->next_sibling(), d = d->next_sibling())
        if (!sameXml(*c, *d)) return false;
    // Both child lists must have ended together, for the same reason as with the attributes.
    return c == nullptr && d == nullptr;
}

// The same EV/FE tree: the same memento document read against equal range trees (an unchanged
// range tree is shared with the memento before).
bool sameEvFe(const MainHistorySnapshot& a, const MainHistorySnapshot& b) {
    // Covers two snapshots without a memento as well as two that share one, and spares the walk
    // through the documents.
    if (a.evFeHeld == b.evFeHeld) return true;
    if (!a.evFeHeld || !b.evFeHeld) return false;
    // Four number comparisons come before the costly comparison of trees and documents.
    if (a.evFeSmallBlind != b.evFeSmallBlind || a.evFeBigBlind != b.evFeBigBlind ||
        a.evFeNumberOfPlayers != b.evFeNumberOfPlayers ||
        a.evFeNumberOfNodes != b.evFeNumberOfNodes)
        return false;
    const auto& trees = a.evFeHeld->rangeTrees;
    const auto& others = b.evFeHeld->rangeTrees;
    if (trees.size() != others.size()) return false;
    // Trees are compared place by place. A shared pointer settles a pair at once; the deep
    // comparison runs only for separate objects.
    for (std::size_t i = 0; i < trees.size(); ++i) {
        if (trees[i] != others[i] && !trees[i]->EqualsResolvingExternalReferences(*others[i]))
            return false;
    }
    const auto* root = a.evFeHeld->memento.GetRootElement();
    const auto* other = b.evFeHeld->memento.GetRootElement();
    // Without a root on one side the documents are equal only if both lack it.
    if (root == nullptr || other == nullptr) return root == other;
    return sameXml(*root, *other);
}

}  // namespace

MainHistory::MainHistory(std::size_t budgetBytes) : budget(budgetBytes) {}

// The static is made once, at the first call, and then shared. Fresh snapshots thus hold the same
// pointer, and rangeToTrain can be dereferenced before any range was pushed.
std::shared_ptr<const backend::range::HandRange> MainHistorySnapshot::emptyRangeToTrain() {
    static const auto empty = std::make_shared<const backend::range::HandRange>();
    return empty;
}

// The index is -1 until the first push, and the basis is then a default state marked valid.
// Otherwise the copy still carries the position flags of its source; pushSnapshot sets them anew.
MainHistorySnapshot MainHistory::getSnapshotBasis() const {
    if (currentIndex == -1) {
        MainHistorySnapshot basis;
        basis.isValid = true;
        return basis;
    }
    MainHistorySnapshot basis = snapshots[static_cast<std::size_t>(currentIndex)];
    // The copy brought along the time of the snapshot it came from.
    basis.creationTime = std::chrono::system_clock::now();
    return basis;
}

const MainHistorySnapshot* MainHistory::currentSnapshot() const {
    if (!currentIndexValid()) return nullptr;
    return &snapshots[static_cast<std::size_t>(currentIndex)];
}

std::shared_ptr<const Tree> MainHistory::shareOrCopy(
    const Tree& tree, const std::vector<std::shared_ptr<const Tree>>& before, std::size_t at) {
    // The same tree as the previous memento's at that place, or any of its trees, is shared.
    if (at < before.size() && before[at]->EqualsResolvingExternalReferences(tree))
        return before[at];
    for (const auto& held : before)
        if (held->EqualsResolvingExternalReferences(tree)) return held;
    return makeAccounted<Tree>(Tree(tree), estimatedTreeBytes(tree), store.GetAccount());
}

const MainHistorySnapshot* MainHistory::pushSnapshot(MainHistorySnapshot basis) {
    // An edit made after an undo or a selection: the state it was made from is appended first,
    // so that undo from the new snapshot returns to it. The snapshots after the old position
    // stay where they are (nothing is ever discarded).
    const int before = static_cast<int>(snapshots.size());
    // With five snapshots and index 2, a copy of snapshot 2 goes to index 5 and the edit to index
    // 6, so one undo lands on 5. When the newest snapshot is current, it already stands right
    // before the edit and no copy is needed.
    if (before >= 1 && currentIndex >= 0 && currentIndex < before - 1) {
        MainHistorySnapshot origin = snapshots[static_cast<std::size_t>(currentIndex)];
        origin.creationTime = basis.creationTime;
        // The copied snapshot may have been the first of the list; its copy is not.
        origin.isFirst = false;
        origin.isNewest = false;
        ownBytes += snapshotBytes(origin);
        snapshots.push_back(std::move(origin));
    }
    // Must be read before the append, after which the list is never empty.
    basis.isFirst = snapshots.empty();
    basis.isNewest = true;
    // Counted before the move, which leaves the strings of basis empty.
    ownBytes += snapshotBytes(basis);
    snapshots.push_back(std::move(basis));
    // Clears the flag on the snapshot that was last before this call. An origin copy appended in
    // between was already given false.
    if (before >= 1) snapshots[static_cast<std::size_t>(before - 1)].isNewest = false;
    // Taken from the new size, as one or two snapshots may have been added.
    currentIndex = static_cast<int>(snapshots.size()) - 1;
    // A stable_vector does not relocate its elements when it grows, so addresses handed out
    // earlier stay valid until their snapshot is removed.
    return &snapshots.back();
}

// The position should not move between making a snapshot with Next* and pushing it: the origin
// copy is taken from the index at the time of the push, not from the state the snapshot was made
// from.
const MainHistorySnapshot* MainHistory::Push(MainHistorySnapshot next) {
    return pushSnapshot(std::move(next));
}

// The next state is complete before anything is appended, so an exception from its checks leaves
// the list as it was. The other Push* methods work the same way.
const MainHistorySnapshot* MainHistory::PushPlayerRange(int player, const Tree& tree) {
    return Push(NextWithPlayerRange(player, tree));
}

const MainHistorySnapshot* MainHistory::PushAllPlayerRanges(const std::vector<const Tree*>& trees) {
    return Push(NextWithAllPlayerRanges(trees));
}

const MainHistorySnapshot* MainHistory::PushBoard(std::string board) {
    return Push(NextWithBoard(std::move(board)));
}

const MainHistorySnapshot* MainHistory::PushDeadcards(std::string deadcards) {
    return Push(NextWithDeadcards(std::move(deadcards)));
}

const MainHistorySnapshot* MainHistory::PushBoardAndDeadcards(std::string board,
                                                              std::string deadcards) {
    return Push(NextWithBoardAndDeadcards(std::move(board), std::move(deadcards)));
}

const MainHistorySnapshot* MainHistory::PushPlayerName(int player, std::string name) {
    return Push(NextWithPlayerName(player, std::move(name)));
}

const MainHistorySnapshot* MainHistory::PushEvFeMemento(
    const backend::evFe::Tree& tree, const std::vector<const Tree*>& rangeTrees) {
    return Push(NextWithEvFeMemento(tree, rangeTrees));
}

const MainHistorySnapshot* MainHistory::PushTrainingScenarioRanges(std::string identifier,
                                                                   const Tree& tree) {
    return Push(NextWithTrainingScenarioRanges(std::move(identifier), tree));
}

const MainHistorySnapshot* MainHistory::PushTrainingScenarioRangeToTrain(
    std::string identifier, const backend::range::HandRange& range) {
    return Push(NextWithTrainingScenarioRangeToTrain(std::move(identifier), range));
}

MainHistorySnapshot MainHistory::NextWithPlayerRange(int player, const Tree& tree) {
    checkPlayer(player);
    MainHistorySnapshot basis = getSnapshotBasis();
    StoredTreePtr& stored = basis.playerTrees[static_cast<std::size_t>(player)];
    // The player's previous tree, null before the first push, is passed along so that unchanged
    // nodes can be shared. Only the copy's pointer is replaced; the current snapshot keeps its
    // own.
    stored = store.Store(tree, stored);
    return basis;
}

MainHistorySnapshot MainHistory::NextWithAllPlayerRanges(const std::vector<const Tree*>& trees) {
    checkTrees(trees, kHistoryPlayers);
    MainHistorySnapshot basis = getSnapshotBasis();
    // Players beyond the given trees keep what they had: three trees replace players 0 to 2 and
    // leave 3 to 9 alone.
    for (std::size_t player = 0; player < trees.size(); ++player)
        basis.playerTrees[player] = store.Store(*trees[player], basis.playerTrees[player]);
    return basis;
}

MainHistorySnapshot MainHistory::NextWithBoard(std::string board) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.boardText = std::move(board);
    return basis;
}

MainHistorySnapshot MainHistory::NextWithDeadcards(std::string deadcards) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.deadcardsText = std::move(deadcards);
    return basis;
}

// Both texts change in one snapshot, so a single undo takes both back.
MainHistorySnapshot MainHistory::NextWithBoardAndDeadcards(std::string board,
                                                           std::string deadcards) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.boardText = std::move(board);
    basis.deadcardsText = std::move(deadcards);
    return basis;
}

MainHistorySnapshot MainHistory::NextWithPlayerName(int player, std::string name) {
    checkPlayer(player);
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.playerNames[static_cast<std::size_t>(player)] = std::move(name);
    return basis;
}

MainHistorySnapshot MainHistory::NextWithEvFeMemento(const backend::evFe::Tree& tree,
                                                     const std::vector<const Tree*>& rangeTrees) {
    checkTrees(rangeTrees, kHistoryPlayers);
    const backend::evFe::RootNode* root = tree.GetRoot();
    if (root == nullptr) throw std::out_of_range("MainHistory: EV/FE tree without root");
    // Written before anything changes: a tree the memento cannot hold leaves the history as it was.
    EvFeInternalTreeMemento memento(tree, rangeTrees);
    MainHistorySnapshot basis = getSnapshotBasis();
    // From now on the memento reads only the history's trees, which edits of the live trees do
    // not touch; trees equal to those of the memento before are shared with it.
    static const std::vector<std::shared_ptr<const Tree>> none;
    // A reference into the basis's present memento. It is used only in the loop below, before
    // evFeHeld is replaced and may release that memento.
    const auto& before = basis.evFeHeld ? basis.evFeHeld->rangeTrees : none;
    std::vector<std::shared_ptr<const Tree>> held;
    RangeTreePointers pointers;
    for (std::size_t i = 0; i < rangeTrees.size(); ++i) {
        // The raw pointer targets the tree itself, not the vector's slot, so it survives both the
        // growth of held and its later move. Both lists keep the order of rangeTrees.
        held.push_back(shareOrCopy(*rangeTrees[i], before, i));
        pointers.push_back(held.back().get());
    }
    memento.SetRangeTrees(std::move(pointers));
    // Measured before held and memento are moved away, as they would report other sizes
    // afterwards.
    const std::size_t mementoBytes =
        sizeof(StoredEvFe) + held.capacity() * sizeof(held[0]) +
        memento.GetNodeIdentities().capacity() * sizeof(backend::evFe::NodeIdentity) +
        (memento.GetRootElement() != nullptr ? xmlBytes(*memento.GetRootElement()) : 0);
    basis.evFeHeld = makeAccounted<StoredEvFe>(StoredEvFe{std::move(held), std::move(memento)},
                                               mementoBytes, store.GetAccount());
    // The address is taken only once the memento lies in its final place. Copies of the snapshot
    // share evFeHeld, so this pointer stays good in them too.
    basis.evFeMemento = &basis.evFeHeld->memento;
    if (const backend::evFe::TableProperties* table = root->GetTableProperties()) {
        basis.evFeSmallBlind = table->smallBlind;
        basis.evFeBigBlind = table->bigBlind;
        basis.evFeNumberOfPlayers = static_cast<double>(table->numberOfPlayers);
    } else {
        // The basis may carry the figures of an earlier EV/FE tree, which must not stay beside the
        // new one.
        basis.evFeSmallBlind = basis.evFeBigBlind = basis.evFeNumberOfPlayers = 0.0;
    }
    basis.evFeNumberOfNodes = static_cast<double>(countEvFeNodes(*root));
    return basis;
}

MainHistorySnapshot MainHistory::NextWithTrainingScenarioRanges(std::string identifier,
                                                                const Tree& tree) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.trainingScenarioIdentifier = std::move(identifier);
    basis.trainingScenarioTree = store.Store(tree, basis.trainingScenarioTree);
    return basis;
}

MainHistorySnapshot MainHistory::NextWithTrainingScenarioRangeToTrain(
    std::string identifier, const backend::range::HandRange& range) {
    MainHistorySnapshot basis = getSnapshotBasis();
    basis.trainingScenarioIdentifier = std::move(identifier);
    // A plain range (the given one may be a tree's), compared as such: the range the current
    // snapshot holds stays shared when it is the same.
    backend::range::HandRange plain(range);
    // The identifier has been replaced by now, so the result can differ from the current snapshot
    // even when the range does not.
    if (plain == *basis.rangeToTrain) return basis;
    // The size is read from range because plain is being moved from in the same call.
    basis.rangeToTrain = makeAccounted<backend::range::HandRange>(
        std::move(plain), rangeBytes(range), store.GetAccount());
    return basis;
}

bool MainHistory::HoldsCurrentState(const MainHistorySnapshot& next) const {
    const MainHistorySnapshot* current = currentSnapshot();
    if (current == nullptr) return false;
    // The stores share every node and range of the state a part was made from where it did not
    // change, so an unchanged range tree is the current snapshot's own.
    if (next.playerTrees != current->playerTrees || next.boardText != current->boardText ||
        next.deadcardsText != current->deadcardsText || next.playerNames != current->playerNames ||
        next.trainingScenarioIdentifier != current->trainingScenarioIdentifier ||
        next.trainingScenarioTree != current->trainingScenarioTree)
        return false;
    // Equal pointers settle the usual case of a shared range; separate objects are compared by
    // value.
    if (next.rangeToTrain != current->rangeToTrain &&
        !(next.rangeToTrain && current->rangeToTrain &&
          *next.rangeToTrain == *current->rangeToTrain))
        return false;
    return sameEvFe(next, *current);
}

void MainHistory::RemoveSnapshot(int index) {
    const int n = static_cast<int>(snapshots.size());
    if (index < 0 || index >= n) throw std::out_of_range("MainHistory: no snapshot at that index");
    // Removing the current snapshot would leave the index without the state it stands for.
    if (index == currentIndex) return;
    // The neighbour takes over the end flag before the erase shifts positions. With two snapshots
    // the one that remains ends up both first and newest.
    if (index == 0 && n >= 2) snapshots[1].isFirst = true;
    if (n >= 2 && index == n - 1) snapshots[static_cast<std::size_t>(n - 2)].isNewest = true;
    // Takes back what pushSnapshot added, while the snapshot can still be read.
    ownBytes -= snapshotBytes(snapshots[static_cast<std::size_t>(index)]);
    // What only this snapshot held goes with it.
    snapshots.erase(snapshots.begin() + index);
    // Keeps the index on the same snapshot: with 4 current, removing 1 makes it 3.
    if (index < currentIndex) --currentIndex;
    if (snapshots.size() == 1) droppedCount = 0;
}

std::size_t MainHistory::GetHeldBytes() const {
    return ownBytes + store.HeldBytes();
}

bool MainHistory::OldestShouldGo() const {
    return oldestShouldGo(GetHeldBytes(), budget, snapshots.size(), currentIndex);
}

// RemoveSnapshot ignores the current snapshot silently, so that case is caught here, before the
// counter would count a drop that did not happen.
void MainHistory::DropOldest() {
    if (snapshots.size() < 2 || currentIndex == 0) return;
    RemoveSnapshot(0);
    ++droppedCount;
}

// Pushing does not trim the list by itself; that happens when this is called. The store is pruned
// only after a drop, when pieces may have lost their last holder.
int MainHistory::KeepWithinBudget() {
    const int dropped = dropOldestWhileBeyondBudget(*this);
    if (dropped > 0) store.Prune();
    return dropped;
}

// Does not check the index; the callers clamp it and rule out an empty list. The index is mutable,
// so moving through the history works on a const object.
const MainHistorySnapshot& MainHistory::moveTo(int index) const {
    currentIndex = index;
    return snapshots[static_cast<std::size_t>(index)];
}

const MainHistorySnapshot& MainHistory::SelectSnapshot(int index) const {
    if (snapshots.empty()) throw std::logic_error("MainHistory: no snapshot to select");
    // With four snapshots, -5 selects 0 and 99 selects 3.
    return moveTo(std::clamp(index, 0, static_cast<int>(snapshots.size()) - 1));
}

const MainHistorySnapshot& MainHistory::Undo() const {
    if (snapshots.empty()) throw std::logic_error("MainHistory: nothing to undo");
    // At the oldest snapshot the position stays and that snapshot is returned again; Redo does the
    // same at the newest.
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

// Compares addresses, not contents, and never dereferences the argument, so null or the address of
// a removed snapshot may be passed.
bool MainHistory::IsSnapshotExisting(const MainHistorySnapshot* snapshot) const {
    for (const MainHistorySnapshot& stored : snapshots)
        if (&stored == snapshot) return true;
    return false;
}

}  // namespace backend::serialization
