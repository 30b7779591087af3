// What the histories keep of each step: long runs of mixed edits undone and redone against full
// copies of every state, what they share with the step before, and the memory budget.

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/serialization/mainHistory.h"
#include "backend/serialization/treeHistory.h"
#include "evFeTestSupport.h"
#include "rangeTreeTestSupport.h"
#include "support/heavyRanges.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringManipulator;
using backend::serialization::MainHistory;
using backend::serialization::MainHistorySnapshot;
using backend::serialization::StoredNode;
using backend::serialization::StoredTreePtr;
using backend::serialization::TreeHistory;
using serializationTest::addRange;
using serializationTest::Tree;
using serializationTest::TreeFolderNode;
using serializationTest::TreeRangeNode;

constexpr int kMemoryTestPlayers = 10;

// A player's tree: the opening range holding sub-ranges; the heavy ones have every class at a
// weight of its own.
Tree memoryTestPlayerTree(int player, int heavy) {
    Tree tree;
    auto* top =
        addRange(tree.GetRoot(), "P" + std::to_string(player) + " opening range", "random", false);
    for (int i = 0; i < heavy; ++i)
        addRange(*top, "heavy " + std::to_string(i),
                 testSupport::heavyRangeText(static_cast<unsigned>(player * 100 + i)), false);
    addRange(*top, "plain", "22+,ATs+", false);
    return tree;
}

TreeRangeNode& memoryTestSubRange(Tree& tree, std::size_t index) {
    auto& top = static_cast<TreeRangeNode&>(*tree.GetRoot().GetChildren().front());
    return static_cast<TreeRangeNode&>(*top.GetChildren()[index]);
}

// Everything of one state, as full copies.
struct FullState {
    std::vector<Tree> players;
    std::string board;
    std::array<std::string, 10> names;
    std::string mementoText;
    std::vector<Tree> mementoTrees;
    std::string scenario;
    std::optional<Tree> scenarioTree;
    HandRange rangeToTrain;
};

// Empty when the snapshot holds exactly the state, else what differs.
std::string differenceTo(const MainHistorySnapshot& snapshot, const FullState& state) {
    for (std::size_t p = 0; p < state.players.size(); ++p) {
        if (!snapshot.playerTrees[p]) return "no tree " + std::to_string(p);
        const Tree restored = snapshot.playerTrees[p]->Restore();
        // Exact: empty weight groups, colours and notes included.
        if (!restored.EqualsResolvingExternalReferences(state.players[p]) ||
            !serializationTest::sameTree(restored, state.players[p]))
            return "tree " + std::to_string(p);
    }
    if (snapshot.boardText != state.board) return "board";
    if (snapshot.playerNames != state.names) return "names";
    if ((snapshot.evFeMemento == nullptr) != state.mementoText.empty()) return "memento presence";
    if (snapshot.evFeMemento != nullptr) {
        if (snapshot.evFeMemento->ToText() != state.mementoText) return "memento text";
        const auto& trees = snapshot.evFeMemento->GetRangeTrees();
        if (trees.size() != state.mementoTrees.size()) return "memento trees";
        for (std::size_t t = 0; t < trees.size(); ++t)
            if (!trees[t]->EqualsResolvingExternalReferences(state.mementoTrees[t]))
                return "memento tree " + std::to_string(t);
    }
    if (snapshot.trainingScenarioIdentifier != state.scenario) return "scenario";
    if (!snapshot.trainingScenarioTree != !state.scenarioTree) return "scenario tree presence";
    if (state.scenarioTree &&
        !snapshot.trainingScenarioTree->Restore().EqualsResolvingExternalReferences(
            *state.scenarioTree))
        return "scenario tree";
    if (!(*snapshot.rangeToTrain == state.rangeToTrain)) return "range to train";
    return {};
}

// 100 mixed edits (range clicks in players' trees with heavy ranges, board, names, EV/FE trees,
// the trainer's ranges), then undo through all of them and redo through all of them: every
// earlier state comes back exactly. After each edit the snapshot shares every tree, node and
// range the edit did not change with the snapshot before, and an edit of one range adds about
// what that range costs.
TEST(HistoryMemoryTest, UndoAndRedoThroughMixedEditsGiveEveryStateBack) {
    std::mt19937 random(2024);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<std::unique_ptr<serializationTest::Orchestrator>> evFeTrees;
    for (unsigned seed = 1; seed <= 3; ++seed)
        evFeTrees.push_back(serializationTest::RandomEvFeTreeMaker(seed).make(20));
    static const char* const texts[] = {"AA", "22+", "AKs,AKo", "[50]QQ[/50],KK", "random"};

    FullState state;
    for (int p = 0; p < kMemoryTestPlayers; ++p)
        state.players.push_back(memoryTestPlayerTree(p, p % 5 == 0 ? 4 : 1));
    MainHistory history;
    std::vector<const Tree*> pointers;
    for (const Tree& tree : state.players) pointers.push_back(&tree);
    history.PushAllPlayerRanges(pointers);
    std::vector<FullState> states{state};

    for (int step = 0; step < 100; ++step) {
        const MainHistorySnapshot before =
            history.SelectSnapshot(history.GetCurrentSnapshotIndex());
        const std::size_t heldBefore = history.GetHeldBytes();
        const int kind = pick(6);
        int edited = -1;
        std::size_t editedChild = 0;
        switch (kind) {
            case 0:
            case 1: {
                // A click in a matrix: one class of one sub-range to a weight.
                edited = pick(kMemoryTestPlayers);
                Tree& tree = state.players[static_cast<std::size_t>(edited)];
                const auto count = tree.GetRoot().GetChildren().front()->GetChildren().size();
                editedChild = static_cast<std::size_t>(pick(static_cast<int>(count)));
                memoryTestSubRange(tree, editedChild)
                    .GetRange()
                    .AddSuits(pick(HandRange::NUMBER_OF_CLASSES), 0xFFFF, 10 + 10 * pick(99));
                history.PushPlayerRange(edited, tree);
                break;
            }
            case 2:
                state.board = pick(2) ? "AhKd7c" : std::string("2c3d4h5s").substr(0, 2 * pick(5));
                history.PushBoard(state.board);
                break;
            case 3: {
                const int p = pick(kMemoryTestPlayers);
                state.names[static_cast<std::size_t>(p)] = "name " + std::to_string(step);
                history.PushPlayerName(p, state.names[static_cast<std::size_t>(p)]);
                break;
            }
            case 4: {
                const auto& o = *evFeTrees[static_cast<std::size_t>(pick(3))];
                state.mementoText = serializationTest::mementoOf(o).ToText();
                state.mementoTrees = o.rangeTrees;
                history.PushEvFeMemento(o.tree, serializationTest::pointersTo(o));
                break;
            }
            default:
                state.scenario = "scenario " + std::to_string(pick(3));
                if (pick(2)) {
                    Tree reaction;
                    addRange(reaction.GetRoot(), "reaction", texts[pick(5)], false);
                    state.scenarioTree = reaction;
                    history.PushTrainingScenarioRanges(state.scenario, reaction);
                } else {
                    HandRangeStringManipulator(state.rangeToTrain)
                        .SetRangeByUserString(texts[pick(5)]);
                    history.PushTrainingScenarioRangeToTrain(state.scenario, state.rangeToTrain);
                }
                break;
        }
        states.push_back(state);
        const MainHistorySnapshot& after =
            history.SelectSnapshot(history.GetCurrentSnapshotIndex());
        ASSERT_EQ(differenceTo(after, state), "") << step;

        // Sharing with the snapshot before.
        for (int p = 0; p < kMemoryTestPlayers; ++p) {
            const StoredTreePtr& now = after.playerTrees[static_cast<std::size_t>(p)];
            const StoredTreePtr& then = before.playerTrees[static_cast<std::size_t>(p)];
            if (p != edited) {
                ASSERT_EQ(now, then) << step;
                continue;
            }
            const auto& nowChildren = now->GetChildren().front()->GetChildren();
            const auto& thenChildren = then->GetChildren().front()->GetChildren();
            ASSERT_EQ(nowChildren.size(), thenChildren.size());
            for (std::size_t c = 0; c < nowChildren.size(); ++c)
                if (c != editedChild) ASSERT_EQ(nowChildren[c], thenChildren[c]) << step;
        }
        if (kind != 4) {
            ASSERT_EQ(after.evFeHeld, before.evFeHeld) << step;
        }
        if (kind <= 1) {
            // About what one range costs in its compact form: far less than the tree (up to four
            // heavy ranges of about 690 kB each as live ranges) or one live heavy range.
            ASSERT_LT(history.GetHeldBytes() - heldBefore, 8u * 1024u) << step;
        }
    }

    const int newest = history.GetCurrentSnapshotIndex();
    for (int back = 1; back <= 100; ++back) {
        const MainHistorySnapshot& undone = history.Undo();
        ASSERT_EQ(differenceTo(undone, states[static_cast<std::size_t>(100 - back)]), "") << back;
    }
    EXPECT_FALSE(history.UndoPossible());
    for (int forward = 1; forward <= 100; ++forward) {
        const MainHistorySnapshot& redone = history.Redo();
        ASSERT_EQ(differenceTo(redone, states[static_cast<std::size_t>(forward)]), "") << forward;
    }
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), newest);
}

// Beyond its budget the main history drops its oldest snapshots, never the current one, and
// says how many went; what stays reads back exactly and the held memory stays within the budget.
TEST(HistoryMemoryTest, MainHistoryBudgetDropsTheOldestSteps) {
    struct Case {
        const char* name;
        std::size_t budget;
        int pushes;
    };
    const Case cases[] = {{"a few steps", 40 * 1024, 60}, {"many steps", 200 * 1024, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainHistory history(c.budget);
        Tree tree = memoryTestPlayerTree(0, 2);
        std::vector<Tree> pushedTrees;
        for (int i = 0; i < c.pushes; ++i) {
            memoryTestSubRange(tree, static_cast<std::size_t>(i % 3))
                .GetRange()
                .AddSuits(i % HandRange::NUMBER_OF_CLASSES, 0xFFFF, 1 + (i * 37) % 999);
            history.PushPlayerRange(0, tree);
            history.PushBoard("b" + std::to_string(i));
            history.KeepWithinBudget();
            pushedTrees.push_back(tree);
            ASSERT_LE(history.GetHeldBytes(), c.budget) << i;
        }
        const int kept = static_cast<int>(std::distance(history.begin(), history.end()));
        EXPECT_LT(kept, 2 * c.pushes);
        EXPECT_EQ(history.GetDroppedCount(), 2 * c.pushes - kept);
        // The kept snapshots are the newest ones, in order, each exactly as it was pushed.
        int index = 2 * c.pushes - kept;
        for (const MainHistorySnapshot& snapshot : history) {
            const int push = index / 2;
            if (index % 2 == 1) EXPECT_EQ(snapshot.boardText, "b" + std::to_string(push));
            EXPECT_TRUE(snapshot.playerTrees[0]->Restore().EqualsResolvingExternalReferences(
                pushedTrees[static_cast<std::size_t>(push)]))
                << index;
            EXPECT_EQ(snapshot.isFirst, &snapshot == &*history.begin());
            ++index;
        }

        // Undone to the oldest kept step, a new push keeps that step (it is current until the
        // push) and the state it was made from.
        history.SelectSnapshot(0);
        const std::string oldestBoard = history.begin()->boardText;
        history.PushBoard("from the oldest");
        history.KeepWithinBudget();
        EXPECT_EQ(history.Undo().boardText, oldestBoard);
    }
}

// The personal range tree's history follows the same rule.
TEST(HistoryMemoryTest, TreeHistoryBudgetDropsTheOldestSteps) {
    TreeHistory history(48 * 1024);
    Tree tree;
    auto* folder = tree.GetRoot().AddChild<TreeFolderNode>("F");
    std::vector<TreeRangeNode*> ranges;
    for (int i = 0; i < 3; ++i)
        ranges.push_back(addRange(*folder, "R" + std::to_string(i),
                                  testSupport::heavyRangeText(static_cast<unsigned>(i)), false));
    std::vector<Tree> pushed;
    for (int i = 0; i < 120; ++i) {
        ranges[static_cast<std::size_t>(i % 3)]->GetRange().AddSuits(
            i % HandRange::NUMBER_OF_CLASSES, 0xFFFF, 1 + (i * 53) % 999);
        const std::size_t before = history.GetHeldBytes();
        history.PushTree(tree, "edit " + std::to_string(i));
        // One range edited of three heavy ones: the other two and the folder are shared.
        if (history.GetDroppedCount() == 0 && i > 0)
            EXPECT_LT(history.GetHeldBytes() - before, 4u * 1024u) << i;
        history.KeepWithinBudget();
        pushed.push_back(tree);
        ASSERT_LE(history.GetHeldBytes(), history.GetBudgetBytes()) << i;
    }
    const int kept = static_cast<int>(std::distance(history.begin(), history.end()));
    EXPECT_GT(history.GetDroppedCount(), 0);
    EXPECT_EQ(history.GetDroppedCount() + kept, 120);
    EXPECT_TRUE(history.begin()->isFirst);
    int index = 120 - kept;
    for (const auto& snapshot : history) {
        EXPECT_EQ(snapshot.changeMessage, "edit " + std::to_string(index));
        EXPECT_TRUE(snapshot.CreateTree().EqualsResolvingExternalReferences(
            pushed[static_cast<std::size_t>(index)]))
            << index;
        ++index;
    }
}

}  // namespace

namespace {

// Making a live tree a stored state: rewritten in place only when the live tree still is the
// state it was made from and the shapes agree; made anew otherwise. Either way it ends exactly
// as the stored state.
TEST(HistoryMemoryTest, ApplyToRewritesInPlaceOnlyFromTheStateTheTreeWasMadeFrom) {
    struct Case {
        const char* name;
        bool unpushedEdit;  // the live tree changed after it was stored
        bool addNode;       // the target has one node more
        bool withMadeFrom;  // the caller knows what the live tree was made from
        bool inPlace;       // expected
    };
    const Case cases[] = {
        {"one range differs", false, false, true, true},
        {"live tree edited since", true, false, true, false},
        {"other shape", false, true, true, false},
        {"nothing known", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend::serialization::TreeStore store;
        Tree live = memoryTestPlayerTree(1, 3);
        memoryTestSubRange(live, 0).SetNote("a note");
        // Enough ranges that they are read on several threads.
        auto& top = static_cast<TreeRangeNode&>(*live.GetRoot().GetChildren().front());
        for (int i = 0; i < 16; ++i) addRange(top, "more " + std::to_string(i), "AA,KQs", false);
        const StoredTreePtr madeFrom = store.Store(live);
        Tree edited = live;
        memoryTestSubRange(edited, 1).GetRange().AddSuits(5, 0xFFFF, 333);
        memoryTestSubRange(edited, 2).ChangeName("renamed");
        if (c.addNode) addRange(memoryTestSubRange(edited, 3), "new", "AA", false);
        const StoredTreePtr target = store.Store(edited, madeFrom);
        if (c.unpushedEdit) memoryTestSubRange(live, 0).GetRange().AddSuits(7, 0xFFFF, 100);

        const auto* nodeBefore = &memoryTestSubRange(live, 3);
        const bool madeAnew = target->ApplyTo(live, c.withMadeFrom ? madeFrom.get() : nullptr);
        EXPECT_EQ(!madeAnew, c.inPlace);
        EXPECT_EQ(&memoryTestSubRange(live, 3) == nodeBefore, c.inPlace);
        EXPECT_TRUE(live.EqualsResolvingExternalReferences(edited));
        EXPECT_TRUE(serializationTest::sameTree(live, edited));
        EXPECT_TRUE(target->Matches(live));
        EXPECT_EQ(madeFrom->Matches(live), false);
    }
}

}  // namespace
