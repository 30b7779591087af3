/*
 * Tests the undo history: pushes, moves, removals, the sharing of equal parts and the count of
 * held bytes. The hand-written cases keep pointers to snapshots and compare identity as well as
 * content, since an equal part should be the same stored object and not a second one. A random
 * test then drives the history beside a vector of full copies and compares the two as it goes. The
 * last test pairs pushes with the calls that compute the snapshot a push would append, and asks
 * whether that snapshot differs from the current state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/serialization/mainHistory.h"
#include "evFeTestSupport.h"
#include "rangeTreeTestSupport.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringManipulator;
using backend::serialization::MainHistory;
using backend::serialization::MainHistorySnapshot;
using serializationTest::addRange;
using serializationTest::sameTree;
using serializationTest::Tree;
using serializationTest::TreeFolderNode;

// A tree with one range directly below the root. firstRange and mainHistoryFirstRange rely on this
// shape, and because the range's name is fixed, equal texts give equal trees.
Tree playerTree(const std::string& text) {
    Tree tree;
    addRange(tree.GetRoot(), "Player opening range", text, false);
    return tree;
}

HandRange handRange(const std::string& text) {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// Returns addresses in the history's order, not copies, so tests can check that a snapshot stays
// the same object across later pushes. The pointers own nothing and must not be followed once
// their snapshot is removed.
std::vector<const MainHistorySnapshot*> all(const MainHistory& history) {
    std::vector<const MainHistorySnapshot*> result;
    for (const auto& snapshot : history) result.push_back(&snapshot);
    return result;
}

// The range of a stored player tree's first node (where a player's tree keeps its range).
const backend::serialization::StoredRange* firstRange(
    const backend::serialization::StoredNode& tree) {
    // Returns the address so that two results can be compared for sharing: equal pointers mean one
    // stored range, not merely equal content. The tree must contain a range node.
    return tree.FirstRangeNode()->GetFields().range.get();
}

// Whether the memento's trees are those the snapshot holds (not the live ones).
bool heldBy(const MainHistorySnapshot& snapshot, const Tree* tree) {
    // Compares addresses, so an equal tree elsewhere does not count. The snapshot must have an
    // EV/FE memento, as evFeHeld is followed without a check.
    for (const auto& held : snapshot.evFeHeld->rangeTrees)
        if (held.get() == tree) return true;
    return false;
}

TEST(MainHistoryTest, FirstPushStartsFromAFreshSnapshot) {
    MainHistory history;
    // An empty history has no current snapshot, which the index shows as -1.
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), -1);
    EXPECT_FALSE(history.UndoPossible());
    const Tree tree = playerTree("AA");
    const MainHistorySnapshot* first = history.PushPlayerRange(3, tree);
    EXPECT_TRUE(first->isValid && first->isFirst && first->isNewest);
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), 0);
    // The player without a push has a null tree, not an empty one, so the test for null must be
    // true for player 3 and false for the other nine.
    for (int p = 0; p < 10; ++p) EXPECT_EQ(first->playerTrees[p] != nullptr, p == 3);
    EXPECT_TRUE(sameTree(first->playerTrees[3]->Restore(), tree));
    EXPECT_TRUE(first->boardText.empty() && first->deadcardsText.empty());
    EXPECT_TRUE(*first->rangeToTrain == HandRange());
    EXPECT_EQ(first->evFeMemento, nullptr);
    EXPECT_EQ(first->trainingScenarioTree, nullptr);
    // With one snapshot neither move is possible and both return it.
    EXPECT_FALSE(history.UndoPossible());
    EXPECT_FALSE(history.RedoPossible());
    // The returned reference is compared by address, so a copy of the snapshot would fail here.
    EXPECT_EQ(&history.Undo(), first);
    EXPECT_EQ(&history.Redo(), first);
}

TEST(MainHistoryTest, EqualTreesAreSharedAndAPushNeverCopiesAgain) {
    MainHistory history;
    history.PushPlayerRange(0, playerTree("22+"));
    const MainHistorySnapshot* second = history.PushPlayerRange(1, playerTree("22+"));
    // One range, kept once for both players.
    EXPECT_EQ(firstRange(*second->playerTrees[0]), firstRange(*second->playerTrees[1]));
    // Taken once the range and both players' trees are stored, so the later difference shows what
    // repeated equal pushes add.
    const std::size_t held = history.GetHeldBytes();
    const Tree same = second->playerTrees[0]->Restore();
    // This local name hides the helper function of the same name for the rest of the test. Both
    // pointers refer to one live tree, which serves two players.
    const auto* all = history.PushAllPlayerRanges({&same, &same});
    // Trees equal to those of the snapshot before are that snapshot's.
    EXPECT_EQ(all->playerTrees[0], second->playerTrees[0]);
    EXPECT_EQ(firstRange(*all->playerTrees[1]), firstRange(*second->playerTrees[1]));
    history.PushBoard("AhKd7c");
    // Nothing but the two snapshots' own records was added.
    EXPECT_LT(history.GetHeldBytes() - held, 2 * (sizeof(MainHistorySnapshot) + 256));
}

// A push after an undo keeps every snapshot and appends a copy of the state it was made from
// before the new one: undo from the new snapshot returns there, not to the abandoned state.
TEST(MainHistoryTest, PushAfterUndoAppendsTheStateItWasMadeFromFirst) {
    MainHistory history;
    // The three pushes change different fields, so a field's value tells which state a later
    // snapshot was made from: the board dates from s0, the dead card from s1 and the name from s2.
    const auto* s0 = history.PushBoard("Ah");
    const auto* s1 = history.PushDeadcards("2c");
    const auto* s2 = history.PushPlayerName(4, "Villain");
    EXPECT_EQ(&history.Undo(), s1);
    // The current snapshot is s1 at index 1 of 3, so this push appends two: the copy at index 3
    // and the changed state at index 4.
    const auto* s4 = history.PushBoard("Kd");
    const auto stored = all(history);
    ASSERT_EQ(stored.size(), 5u);
    // The abandoned s2 must survive at its old address and position, along with s0 and s1.
    EXPECT_EQ(std::vector<const MainHistorySnapshot*>(stored.begin(), stored.begin() + 3),
              (std::vector<const MainHistorySnapshot*>{s0, s1, s2}));
    const MainHistorySnapshot* s3 = stored[3];
    EXPECT_EQ(stored[4], s4);
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), 4);
    // Snapshot 3 is a copy of snapshot 1, snapshot 4 is snapshot 1 with the change.
    EXPECT_EQ(s3->boardText, "Ah");
    EXPECT_EQ(s3->deadcardsText, "2c");
    EXPECT_EQ(s3->playerNames[4], "");
    EXPECT_EQ(s4->boardText, "Kd");
    EXPECT_EQ(s4->deadcardsText, "2c");
    EXPECT_EQ(s4->playerNames[4], "");
    EXPECT_EQ(s2->playerNames[4], "Villain");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // The flags describe the position in the list, not the current snapshot, so they have to
        // move when something is appended.
        EXPECT_EQ(stored[i]->isFirst, i == 0) << i;
        EXPECT_EQ(stored[i]->isNewest, i == 4) << i;
    }
    EXPECT_EQ(&history.Undo(), s3);
    EXPECT_EQ(&history.Undo(), s2);
    // An index outside the list is clamped: -3 selects snapshot 0 and 17 selects snapshot 4. It
    // also leaves the newest one current, which the next push needs.
    EXPECT_EQ(&history.SelectSnapshot(-3), s0);
    EXPECT_EQ(&history.SelectSnapshot(17), s4);
    // From the newest snapshot a push appends only itself.
    const auto* both = history.PushBoardAndDeadcards("Qs", "Jc");
    EXPECT_EQ(all(history).size(), 6u);
    EXPECT_EQ(both->boardText, "Qs");
    EXPECT_EQ(both->deadcardsText, "Jc");
    EXPECT_EQ(&history.Undo(), s4);
    EXPECT_EQ(&history.Redo(), both);
    // A copy shares the pooled trees and the memento of its origin.
    const auto* withTree = history.PushPlayerRange(2, playerTree("AA"));
    history.PushBoard("7s");
    history.SelectSnapshot(6);
    const auto* renamed = history.PushPlayerName(1, "Hero");
    const auto after = all(history);
    ASSERT_EQ(after.size(), 10u);
    const MainHistorySnapshot* copy = after[8];
    // The elements are pointers, so this compares identity: the copy refers to the same stored
    // trees and does not hold equal ones of its own.
    EXPECT_EQ(copy->playerTrees, withTree->playerTrees);
    EXPECT_NE(copy->playerTrees[2], nullptr);
    // Snapshot 6 took its board from the push of "Qs"; the "7s" belongs to snapshot 7, which the
    // copy must not pick up.
    EXPECT_EQ(copy->boardText, "Qs");
    EXPECT_EQ(after[9]->playerTrees, withTree->playerTrees);
    EXPECT_EQ(&history.Undo(), copy);
    EXPECT_EQ(renamed->playerTrees[2], copy->playerTrees[2]);
}

TEST(MainHistoryTest, TheThreeRemovals) {
    MainHistory history;
    const auto* s0 = history.PushBoard("a");
    const auto* s1 = history.PushBoard("b");
    const auto* s2 = history.PushBoard("c");
    // The current snapshot stays.
    history.RemoveSnapshot(2);
    EXPECT_EQ(all(history).size(), 3u);
    // Removing snapshot 0 while 2 is current.
    history.RemoveSnapshot(0);
    EXPECT_EQ(all(history), (std::vector<const MainHistorySnapshot*>{s1, s2}));
    EXPECT_TRUE(s1->isFirst);
    // The current snapshot is still s2, but it has moved down by one, so the index must drop from
    // 2 to 1 with it.
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), 1);
    // s0 serves as a bare address here; its snapshot has left the history and must not be
    // followed.
    EXPECT_FALSE(history.IsSnapshotExisting(s0));
    // Removing the newest while another is current.
    history.SelectSnapshot(0);
    // The removed snapshot lies after the current one, so the index stays 0, while s1 now has to
    // be marked as the newest as well as the first.
    history.RemoveSnapshot(1);
    EXPECT_EQ(all(history), (std::vector<const MainHistorySnapshot*>{s1}));
    EXPECT_TRUE(s1->isNewest && s1->isFirst);
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), 0);
    const MainHistorySnapshot copy = *s1;
    // Existence is decided by address: a copy with equal content is not in the history.
    EXPECT_FALSE(history.IsSnapshotExisting(&copy));
    EXPECT_TRUE(history.IsSnapshotExisting(s1));
}

TEST(MainHistoryTest, RemovalGivesBackWhatOnlyItHeld) {
    MainHistory history;
    history.PushPlayerRange(0, playerTree("AA,KK,QQ,JJ,TT,99,88"));
    // The bytes of one record together with its range, the upper bound for what the first removal
    // may free.
    const std::size_t one = history.GetHeldBytes();
    history.PushPlayerRange(0, playerTree("[35]AKs[/35],[70]T9s[/70]"));
    // The text equals that of the first push, so the scenario tree should share the range that
    // snapshot 0 stored.
    history.PushTrainingScenarioRanges("A", playerTree("AA,KK,QQ,JJ,TT,99,88"));
    const std::size_t three = history.GetHeldBytes();
    // Snapshot 0's range is still the scenario tree's: removing it gives back its record only.
    history.RemoveSnapshot(0);
    // The figures are unsigned. Had the held bytes grown, the difference would wrap to a huge
    // value and pass here, and the bound on the next line would catch it.
    EXPECT_GT(three - history.GetHeldBytes(), 0u);
    EXPECT_LT(three - history.GetHeldBytes(), one);
    EXPECT_TRUE(sameTree(history.SelectSnapshot(1).trainingScenarioTree->Restore(),
                         playerTree("AA,KK,QQ,JJ,TT,99,88")));
    // The second range goes with the last snapshot that holds it.
    history.SelectSnapshot(1);
    const std::size_t before = history.GetHeldBytes();
    history.RemoveSnapshot(0);
    // The lower bound is the size of the snapshot record alone.
    EXPECT_GT(before - history.GetHeldBytes(), sizeof(MainHistorySnapshot));

    // A memento's trees stay while a snapshot holds the memento.
    MainHistory evFe;
    auto orchestrator = serializationTest::twoPlayerLine();
    // Pushes the same live tree that the memento push takes in next, so the snapshot to be removed
    // and the memento have equal range data.
    evFe.PushPlayerRange(0, orchestrator->rangeTrees[0]);
    const auto* withMemento =
        evFe.PushEvFeMemento(orchestrator->tree, serializationTest::pointersTo(*orchestrator));
    // The text and the first tree are copied out before the removal, so the later comparison does
    // not read its expected values from the history.
    const std::string text = withMemento->evFeMemento->ToText();
    const Tree firstTree = *withMemento->evFeMemento->GetRangeTrees()[0];
    evFe.RemoveSnapshot(0);
    EXPECT_EQ(evFe.SelectSnapshot(0).evFeMemento->ToText(), text);
    EXPECT_TRUE(sameTree(*evFe.SelectSnapshot(0).evFeMemento->GetRangeTrees()[0], firstTree));
}

TEST(MainHistoryTest, EvFeFiguresAndSharing) {
    // The figures differ from each other, so an exchange of blinds or player count in the snapshot
    // would show in the checks below.
    auto orchestrator = std::make_unique<serializationTest::Orchestrator>(0.25, 0.5, 3, 0.0, "$");
    orchestrator->SetInitialPlayerStackSizes({50.0, 50.0, 50.0});
    auto first = orchestrator->GetRootNode().AddBoardCardNode("AhKd7c", "", 3);
    orchestrator->GetRootNode().AddBoardCardNode("2c3c4c", "", 3);
    first.AddEquityEvaluationNode();
    // A precondition for the edit further down, which removes the second child of the root.
    ASSERT_EQ(orchestrator->tree.GetRoot()->GetChildren().size(), 2u);

    MainHistory history;
    const auto* pushed =
        history.PushEvFeMemento(orchestrator->tree, serializationTest::pointersTo(*orchestrator));
    // The root, the two board card nodes and the equity evaluation node under the first of them
    // make 4.
    EXPECT_EQ(pushed->evFeNumberOfNodes, 4.0);
    EXPECT_EQ(pushed->evFeNumberOfPlayers, 3.0);
    EXPECT_EQ(pushed->evFeSmallBlind, 0.25);
    EXPECT_EQ(pushed->evFeBigBlind, 0.5);
    // The memento's range trees are the history's, not the live orchestrator's.
    for (const Tree* tree : pushed->evFeMemento->GetRangeTrees()) {
        EXPECT_TRUE(heldBy(*pushed, tree));
        for (const auto& live : orchestrator->rangeTrees) EXPECT_NE(tree, &live);
    }
    // Editing the live trees after the push leaves what the memento pours out unchanged.
    auto before = std::make_unique<serializationTest::Orchestrator>(1, 2, 2, 0, "");
    before->LoadFromMemento(*pushed->evFeMemento);
    // Loaded before the live trees are edited, this text is the reference for the second load from
    // the same memento.
    const std::string text = serializationTest::mementoOf(*before).ToText();
    // Overwrites the first live range, and the line after it removes a node. Range data and tree
    // structure both change, so a memento that still pointed at the live objects would show it.
    // The cast needs a range node as the root's first child.
    HandRangeStringManipulator(static_cast<serializationTest::TreeRangeNode&>(
                                   *orchestrator->rangeTrees[0].GetRoot().GetChildren()[0])
                                   .GetRange())
        .SetRangeByUserString("AA");
    orchestrator->GetNode(*orchestrator->tree.GetRoot()->GetChildren()[1]).RemoveNode();
    auto after = std::make_unique<serializationTest::Orchestrator>(1, 2, 2, 0, "");
    after->LoadFromMemento(*pushed->evFeMemento);
    EXPECT_EQ(serializationTest::mementoOf(*after).ToText(), text);
    for (std::size_t i = 0; i < after->rangeTrees.size(); ++i)
        EXPECT_TRUE(sameTree(after->rangeTrees[i], before->rangeTrees[i]));
    // An equal push shares every range tree with the memento before.
    const auto* again =
        history.PushEvFeMemento(before->tree, serializationTest::pointersTo(*before));
    // The new memento has a holder of its own, but the holder's list consists of the same tree
    // pointers. Comparing the lists therefore tests sharing, not just equal content.
    EXPECT_NE(again->evFeHeld, pushed->evFeHeld);
    EXPECT_EQ(again->evFeHeld->rangeTrees, pushed->evFeHeld->rangeTrees);
}

TEST(MainHistoryTest, TrainingScenariosAAndB) {
    MainHistory history;
    const Tree reaction = playerTree("JJ+");
    history.PushTrainingScenarioRanges("A", reaction);
    const auto* b = history.PushTrainingScenarioRangeToTrain("B", handRange("AKs"));
    // The second push replaces the identifier and sets the range to train, but the tree pushed
    // under "A" is carried over, since a push changes just the parts it is given.
    EXPECT_EQ(b->trainingScenarioIdentifier, "B");
    ASSERT_NE(b->trainingScenarioTree, nullptr);
    EXPECT_TRUE(sameTree(b->trainingScenarioTree->Restore(), reaction));
    EXPECT_TRUE(*b->rangeToTrain == handRange("AKs"));
}

TEST(MainHistoryTest, InvalidArgumentsChangeNothing) {
    MainHistory history;
    // Without a snapshot there is nothing to return a reference to, so the moves throw.
    // std::out_of_range derives from std::logic_error, so these three checks would accept it too,
    // whereas the removal must throw the narrower type.
    EXPECT_THROW(history.Undo(), std::logic_error);
    EXPECT_THROW(history.Redo(), std::logic_error);
    EXPECT_THROW(history.SelectSnapshot(0), std::logic_error);
    EXPECT_THROW(history.RemoveSnapshot(0), std::out_of_range);
    history.PushBoard("Ah");
    const std::size_t held = history.GetHeldBytes();
    const Tree tree = playerTree("AA");
    // One more than the ten players.
    std::vector<const Tree*> eleven(11, &tree);
    // The valid entry comes first, so a push that stored trees before looking at the rest of the
    // list would have something to give back.
    std::vector<const Tree*> withNull{&tree, nullptr};
    auto orchestrator = serializationTest::twoPlayerLine();
    auto pointers = serializationTest::pointersTo(*orchestrator);
    // Removes one range tree from an otherwise complete set, so the fault lies in the pointers and
    // not in the tree.
    pointers[1] = nullptr;
    EXPECT_THROW(history.PushPlayerRange(-1, tree), std::out_of_range);
    EXPECT_THROW(history.PushPlayerRange(10, tree), std::out_of_range);
    EXPECT_THROW(history.PushPlayerName(10, "x"), std::out_of_range);
    EXPECT_THROW(history.PushAllPlayerRanges(eleven), std::out_of_range);
    EXPECT_THROW(history.PushAllPlayerRanges(withNull), std::out_of_range);
    EXPECT_THROW(history.PushEvFeMemento(orchestrator->tree, pointers), std::out_of_range);
    // With one snapshot, 1 is the first index beyond the end. Removal throws where SelectSnapshot
    // would clamp.
    EXPECT_THROW(history.RemoveSnapshot(1), std::out_of_range);
    EXPECT_THROW(history.RemoveSnapshot(-1), std::out_of_range);
    EXPECT_EQ(all(history).size(), 1u);
    // Catches trees that a rejected push stored and left behind, which the number of snapshots
    // would not show.
    EXPECT_EQ(history.GetHeldBytes(), held);
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), 0);
}

// ----- A model of full copies. -----

struct ModelSnapshot {
    // What a snapshot should contain, held by value and without sharing. Copying a ModelSnapshot
    // is therefore a plain and independent way to predict what a push carries over from the
    // current state.
    std::array<std::optional<Tree>, 10> players;
    std::string board, dead;
    std::array<std::string, 10> names;
    std::string mementoText;  // empty: none
    std::vector<Tree> mementoTrees;
    std::string scenario;
    std::optional<Tree> scenarioTree;
    HandRange rangeToTrain;
    // Where the history keeps the matching snapshot. It is not content: it lets the check demand
    // the same object at the same position after later steps, and it has to be replaced when a
    // state is copied.
    const MainHistorySnapshot* address = nullptr;
};

// Compares the whole history with the model, position by position. A failed ASSERT leaves just
// this function, so callers have to test HasFailure before they go on; step is printed to find the
// failing operation.
void checkAgainstModel(const MainHistory& history, const std::vector<ModelSnapshot>& model,
                       int current, int step) {
    const auto stored = all(history);
    ASSERT_EQ(stored.size(), model.size()) << step;
    ASSERT_EQ(history.GetCurrentSnapshotIndex(), current) << step;
    // Every range the snapshots hold, to see that equal ranges are held once.
    std::set<const backend::serialization::StoredRange*> ranges;
    // A std::function and not auto, because the lambda calls itself by name. It gathers addresses,
    // so a range shared by several trees enters the set once.
    std::function<void(const backend::serialization::StoredNode&)> collect =
        [&](const backend::serialization::StoredNode& node) {
            if (node.GetFields().range) ranges.insert(node.GetFields().range.get());
            for (const auto& child : node.GetChildren()) collect(*child);
        };
    for (std::size_t i = 0; i < model.size(); ++i) {
        const MainHistorySnapshot& s = *stored[i];
        const ModelSnapshot& m = model[i];
        // Checked before the contents: a snapshot that was moved or rebuilt is an error even if it
        // is equal.
        ASSERT_EQ(&s, m.address) << step;
        ASSERT_TRUE(s.isValid);
        ASSERT_EQ(s.isFirst, i == 0) << step;
        ASSERT_EQ(s.isNewest, i + 1 == model.size()) << step;
        for (int p = 0; p < 10; ++p) {
            ASSERT_EQ(s.playerTrees[p] != nullptr, m.players[p].has_value()) << step;
            if (s.playerTrees[p]) {
                // Player and scenario trees feed the set of ranges. A memento's trees are checked
                // further down by holder and by content.
                collect(*s.playerTrees[p]);
                ASSERT_TRUE(sameTree(s.playerTrees[p]->Restore(), *m.players[p])) << step;
            }
        }
        ASSERT_EQ(s.boardText, m.board);
        ASSERT_EQ(s.deadcardsText, m.dead);
        ASSERT_EQ(s.playerNames, m.names);
        ASSERT_EQ(s.trainingScenarioIdentifier, m.scenario);
        ASSERT_EQ(s.trainingScenarioTree != nullptr, m.scenarioTree.has_value());
        if (s.trainingScenarioTree) {
            collect(*s.trainingScenarioTree);
            ASSERT_TRUE(sameTree(s.trainingScenarioTree->Restore(), *m.scenarioTree));
        }
        ASSERT_TRUE(*s.rangeToTrain == m.rangeToTrain);
        ASSERT_EQ(s.evFeMemento != nullptr, !m.mementoText.empty());
        if (s.evFeMemento) {
            ASSERT_EQ(s.evFeMemento->ToText(), m.mementoText);
            const auto& trees = s.evFeMemento->GetRangeTrees();
            ASSERT_EQ(trees.size(), m.mementoTrees.size());
            for (std::size_t t = 0; t < trees.size(); ++t) {
                // The memento's tree must be one that the snapshot itself keeps alive; the next
                // line then compares it with the model's full copy.
                ASSERT_TRUE(heldBy(s, trees[t])) << step;
                ASSERT_TRUE(sameTree(*trees[t], m.mementoTrees[t])) << step;
            }
        }
    }
    // No two held ranges are equal.
    for (auto a = ranges.begin(); a != ranges.end(); ++a)
        for (auto b = std::next(a); b != ranges.end(); ++b)
            ASSERT_FALSE((*a)->SameGroups((*b)->Bytes())) << step;
}

TEST(MainHistoryModelTest, RandomOperationsAgainstFullCopies) {
    // The seed is fixed, so with the same standard library a failing step number leads to the same
    // operations on the next run.
    std::mt19937 random(11);
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // A short list makes equal ranges come up often across players, scenarios and steps, and the
    // check for ranges held once depends on such repeats.
    static const char* const texts[] = {"AA", "22+", "AKs,AKo", "random", "[50]QQ[/50]", ""};
    std::vector<std::unique_ptr<serializationTest::Orchestrator>> evFeTrees;
    for (unsigned seed = 1; seed <= 4; ++seed)
        evFeTrees.push_back(serializationTest::RandomEvFeTreeMaker(seed).make(30));

    MainHistory history;
    std::vector<ModelSnapshot> model;
    int current = -1;
    for (int step = 0; step < 400; ++step) {
        // Actions 0 to 6 are pushes, 7 is undo, 8 redo, 9 a selection and 10 a removal. An empty
        // history is offered pushes alone, since the moves would throw.
        const int action = model.empty() ? pick(7) : pick(11);
        if (action <= 6) {
            // The prediction starts as a copy of the current state, not of the newest one; the
            // case below then changes the part that the push is to change.
            ModelSnapshot next =
                current == -1 ? ModelSnapshot{} : model[static_cast<std::size_t>(current)];
            // A push from an older position appends a copy of that position's state first.
            const bool fromOlder = current >= 0 && current < static_cast<int>(model.size()) - 1;
            const MainHistorySnapshot* address = nullptr;
            switch (action) {
                case 0: {
                    const int p = pick(10);
                    next.players[p] = playerTree(texts[pick(6)]);
                    address = history.PushPlayerRange(p, *next.players[p]);
                    break;
                }
                case 1: {
                    std::vector<Tree> trees;
                    // Draws 0 to 10 trees. With fewer than ten the remaining players keep their
                    // trees from the copied state, and with none the push still appends a
                    // snapshot.
                    for (int n = pick(11); n > 0; --n) trees.push_back(playerTree(texts[pick(6)]));
                    std::vector<const Tree*> pointers;
                    for (std::size_t p = 0; p < trees.size(); ++p) {
                        next.players[p] = trees[p];
                        // The addresses are taken in a second loop, when the vector no longer
                        // grows; taken while it was being filled, they could be left dangling by a
                        // reallocation.
                        pointers.push_back(&trees[p]);
                    }
                    address = history.PushAllPlayerRanges(pointers);
                    break;
                }
                case 2:
                    next.board = texts[pick(6)];
                    next.dead = pick(2) ? "2c" : "";
                    address = history.PushBoardAndDeadcards(next.board, next.dead);
                    break;
                case 3: {
                    const int p = pick(10);
                    next.names[p] = "name " + std::to_string(pick(5));
                    address = history.PushPlayerName(p, next.names[p]);
                    break;
                }
                case 4: {
                    const auto& o = *evFeTrees[static_cast<std::size_t>(pick(4))];
                    next.mementoText = serializationTest::mementoOf(o).ToText();
                    // The live trees are copied in full, so the model does not depend on what the
                    // history does with the pointers it is given.
                    next.mementoTrees = o.rangeTrees;
                    address = history.PushEvFeMemento(o.tree, serializationTest::pointersTo(o));
                    break;
                }
                case 5:
                    next.scenario = "scenario " + std::to_string(pick(3));
                    next.scenarioTree = playerTree(texts[pick(6)]);
                    address = history.PushTrainingScenarioRanges(next.scenario, *next.scenarioTree);
                    break;
                // Action 6. The scenario tree is left as it was, because this push sets the
                // identifier and the range alone.
                default:
                    next.scenario = "scenario " + std::to_string(pick(3));
                    next.rangeToTrain = handRange(texts[pick(6)]);
                    address =
                        history.PushTrainingScenarioRangeToTrain(next.scenario, next.rangeToTrain);
                    break;
            }
            next.address = address;
            const std::size_t base = model.size();
            // With 5 snapshots and current 1, the history must now have 7: the copy of snapshot 1
            // at index 5 and the new state at 6. The model's copy keeps its content but takes the
            // address stored at 5, as it is a separate snapshot.
            if (fromOlder) {
                ModelSnapshot origin = model[static_cast<std::size_t>(current)];
                const auto stored = all(history);
                ASSERT_EQ(stored.size(), base + 2) << step;
                origin.address = stored[base];
                model.push_back(std::move(origin));
            }
            model.push_back(std::move(next));
            current = static_cast<int>(model.size()) - 1;
            // Undo goes back to exactly the state the push was made from; redo returns.
            if (base > 0 && pick(3) == 0) {
                const MainHistorySnapshot& back = history.Undo();
                ASSERT_EQ(&back, model[static_cast<std::size_t>(current - 1)].address) << step;
                // The model's position must follow the undo before the check, which compares it
                // with the history's index.
                --current;
                checkAgainstModel(history, model, current, step);
                if (HasFailure()) return;
                ASSERT_EQ(&history.Redo(), address) << step;
                ++current;
            }
        } else if (action == 7) {
            EXPECT_EQ(history.UndoPossible(), current > 0);
            // At position 0 an undo stays where it is, so the expected index is held at 0. The
            // model's position is updated after the comparison, which still needs the old one.
            EXPECT_EQ(&history.Undo(),
                      model[static_cast<std::size_t>(std::max(current - 1, 0))].address);
            current = std::max(current - 1, 0);
        } else if (action == 8) {
            const int last = static_cast<int>(model.size()) - 1;
            EXPECT_EQ(history.RedoPossible(), current < last);
            history.Redo();
            // A redo from the newest snapshot stays there, hence the upper limit.
            current = std::min(current + 1, last);
        } else if (action == 9) {
            // Reaches two places beyond both ends: with 5 snapshots the target runs from -2 to 6,
            // and the model clamps it to 0 to 4 as the history should.
            const int target = pick(static_cast<int>(model.size()) + 4) - 2;
            history.SelectSnapshot(target);
            current = std::clamp(target, 0, static_cast<int>(model.size()) - 1);
        } else {
            const int index = pick(static_cast<int>(model.size()));
            history.RemoveSnapshot(index);
            // A removal of the current snapshot is ignored, so the model stays as it is too.
            // Removing an earlier one shifts the current position down by one.
            if (index != current) {
                model.erase(model.begin() + index);
                if (index < current) --current;
            }
        }
        checkAgainstModel(history, model, current, step);
        // A failed ASSERT inside the check has returned to here, and without this test the loop
        // would go on with a model that no longer matches.
        if (HasFailure()) return;
    }
}

}  // namespace

namespace {

// One part of a snapshot: a push of it with a value, and the snapshot that push would append.
struct MainHistoryPart {
    const char* name;
    // The parity of value picks one of two contents, so 0 and 1 differ in the part under test.
    // Both functions must make the same change for the same value, since the test compares their
    // results.
    std::function<void(MainHistory&, int value)> push;
    std::function<MainHistorySnapshot(MainHistory&, int value)> next;
};

// The range of a player tree's first node.
const HandRange& mainHistoryFirstRange(const Tree& tree) {
    // The cast is unchecked, so the tree must have a range as the root's first child, which
    // playerTree provides. The reference points into the tree and lives no longer than it.
    return static_cast<const backend::range::TreeRangeNode&>(*tree.GetRoot().GetChildren()[0])
        .GetRange();
}

// The returned functions refer to the caller's trees and lines, which must outlive them. The card
// texts are local and are therefore captured by copy.
std::vector<MainHistoryPart> mainHistoryParts(
    const std::vector<Tree>& trees,
    const std::vector<std::unique_ptr<serializationTest::Orchestrator>>& lines) {
    const std::vector<std::string> cards = {"AhKd7c", "2c3c4c"};
    // Maps a value to a tree by parity, so value + 1 gives the other tree. The part with two
    // players uses this to swap both trees at once.
    const auto tree = [&trees](int value) -> const Tree& { return trees[value % 2]; };
    return {
        {"player range", [tree, &lines](MainHistory& h, int v) { h.PushPlayerRange(2, tree(v)); },
         [tree, &lines](MainHistory& h, int v) { return h.NextWithPlayerRange(2, tree(v)); }},
        {"all player ranges",
         [tree, &lines](MainHistory& h, int v) {
             h.PushAllPlayerRanges({&tree(v), &tree(v + 1)});
         },
         [tree, &lines](MainHistory& h, int v) {
             return h.NextWithAllPlayerRanges({&tree(v), &tree(v + 1)});
         }},
        {"board", [cards](MainHistory& h, int v) { h.PushBoard(cards[v % 2]); },
         [cards](MainHistory& h, int v) { return h.NextWithBoard(cards[v % 2]); }},
        {"dead cards", [cards](MainHistory& h, int v) { h.PushDeadcards(cards[v % 2]); },
         [cards](MainHistory& h, int v) { return h.NextWithDeadcards(cards[v % 2]); }},
        {"board and dead cards",
         [cards](MainHistory& h, int v) { h.PushBoardAndDeadcards(cards[v % 2], "Qs"); },
         [cards](MainHistory& h, int v) {
             return h.NextWithBoardAndDeadcards(cards[v % 2], "Qs");
         }},
        {"player name", [](MainHistory& h, int v) { h.PushPlayerName(4, v % 2 ? "Hero" : "CO"); },
         [](MainHistory& h, int v) { return h.NextWithPlayerName(4, v % 2 ? "Hero" : "CO"); }},
        {"scenario ranges",
         [tree, &lines](MainHistory& h, int v) { h.PushTrainingScenarioRanges("{s}", tree(v)); },
         [tree, &lines](MainHistory& h, int v) {
             return h.NextWithTrainingScenarioRanges("{s}", tree(v));
         }},
        {"scenario of the ranges",
         [tree, &lines](MainHistory& h, int v) {
             h.PushTrainingScenarioRanges(v % 2 ? "{a}" : "{b}", tree(0));
         },
         [tree, &lines](MainHistory& h, int v) {
             return h.NextWithTrainingScenarioRanges(v % 2 ? "{a}" : "{b}", tree(0));
         }},
        // A tree's range (the trainer hands one over), kept as a plain range.
        {"range to train",
         [tree, &lines](MainHistory& h, int v) {
             h.PushTrainingScenarioRangeToTrain("{s}", mainHistoryFirstRange(tree(v)));
         },
         [tree, &lines](MainHistory& h, int v) {
             return h.NextWithTrainingScenarioRangeToTrain("{s}", mainHistoryFirstRange(tree(v)));
         }},
        {"EV/FE tree",
         [tree, &lines](MainHistory& h, int v) {
             const auto& line = *lines[static_cast<std::size_t>(v % 2)];
             h.PushEvFeMemento(line.tree, serializationTest::pointersTo(line));
         },
         [tree, &lines](MainHistory& h, int v) {
             const auto& line = *lines[static_cast<std::size_t>(v % 2)];
             return h.NextWithEvFeMemento(line.tree, serializationTest::pointersTo(line));
         }},
    };
}

}  // namespace

// A snapshot that holds exactly the current state is told apart from one that changes a part, for
// every part, also from an older position (after an undo); the pushes themselves still append
// (a document is built of such pushes). Oracle: the history's own restored state.
TEST(MainHistoryTest, ASnapshotThatChangesNothingIsToldApart) {
    // Two trees with different ranges, which the parts select by the parity of the value.
    std::vector<Tree> trees = {playerTree("AA,KK"), playerTree("QQ+,AKs")};
    // Two lines alike but for the stacks.
    std::vector<std::unique_ptr<serializationTest::Orchestrator>> lines;
    lines.push_back(serializationTest::twoPlayerLine());
    lines.push_back(serializationTest::twoPlayerLine());
    // The stacks alone set the lines apart, so the EV/FE part shows that a difference in figures
    // counts as a change even where the shape of the tree is the same.
    lines[1]->SetInitialPlayerStackSizes({80.0, 40.0});
    // The vector of parts lives until the loop ends, and trees and lines outlive it, so the
    // captured references stay valid.
    for (const MainHistoryPart& part : mainHistoryParts(trees, lines)) {
        SCOPED_TRACE(part.name);
        MainHistory history;
        EXPECT_FALSE(history.HoldsCurrentState(part.next(history, 0)));  // empty history
        // After this the current state has value 0, so the same value again is no change and the
        // other value is one. The push of value 1 below turns both answers round.
        part.push(history, 0);
        EXPECT_TRUE(history.HoldsCurrentState(part.next(history, 0)));
        EXPECT_FALSE(history.HoldsCurrentState(part.next(history, 1)));
        part.push(history, 1);
        EXPECT_TRUE(history.HoldsCurrentState(part.next(history, 1)));
        EXPECT_FALSE(history.HoldsCurrentState(part.next(history, 0)));
        // From the older position the older value is no change.
        history.Undo();
        EXPECT_TRUE(history.HoldsCurrentState(part.next(history, 0)));
        EXPECT_FALSE(history.HoldsCurrentState(part.next(history, 1)));
        // Returns to the newest position, where a push appends a single snapshot. From the older
        // one it would append the copy first, and the count below would be off by one.
        history.Redo();
        // A push appends whatever it holds.
        const int count = static_cast<int>(all(history).size());
        // The snapshot equals the current state, as the checks with value 1 have shown, and Push
        // still appends it. Leaving out a push that changes nothing is up to the caller, who can
        // ask HoldsCurrentState first.
        history.Push(part.next(history, 1));
        EXPECT_EQ(static_cast<int>(all(history).size()), count + 1);
    }
}
