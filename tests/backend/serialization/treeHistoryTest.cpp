/*
 * Checks an undo history whose snapshots hold trees in a stored form that shares equal parts. The
 * tests push trees, move the current position, rebuild trees with CreateTree and compare them with
 * the originals through sameTree. Sharing is checked by comparing pointers to stored nodes and
 * ranges, so two trees with equal contents but separate objects would fail. Snapshots are also
 * identified by address, which requires the history to keep them in place while it grows. A
 * randomised test runs the history against a plain list of full tree copies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/serialization/treeHistory.h"
#include "rangeTreeTestSupport.h"

namespace {

using backend::range::TreeNodeType;
using backend::range::TreeRangeExternalReferenceNode;
using backend::serialization::TreeHistory;
using backend::serialization::TreeHistorySnapshot;
using serializationTest::addRange;
using serializationTest::child;
using serializationTest::sameTree;
using serializationTest::Tree;
using serializationTest::TreeFolderNode;
using serializationTest::TreeNode;
using serializationTest::TreeRangeNode;

using backend::serialization::StoredNode;
using backend::serialization::StoredRange;

// The reference points into the snapshot's tree and lives no longer than it. A wrong index throws
// from at() and fails the test instead of reading past the children.
const StoredNode& storedChild(const StoredNode& node, std::size_t index) {
    return *node.GetChildren().at(index);
}

// Every range the history's snapshots hold.
std::set<const StoredRange*> heldRanges(const TreeHistory& history) {
    // Keyed by address, so a range shared by several nodes or snapshots counts once. The size of
    // the set therefore measures how many range objects are stored, not how many nodes use them.
    std::set<const StoredRange*> ranges;
    // A std::function rather than auto, because the lambda has to call itself by name. It captures
    // itself by reference, which is fine while it is called only inside this function.
    std::function<void(const StoredNode&)> collect = [&](const StoredNode& node) {
        // A node may have no range, such as a folder, and then adds nothing itself, but its
        // children are still visited.
        if (node.GetFields().range) ranges.insert(node.GetFields().range.get());
        for (const auto& child : node.GetChildren()) collect(*child);
    };
    for (const auto& snapshot : history) collect(*snapshot.tree);
    return ranges;
}

// Gives positional access to the snapshots, oldest first. The pointers refer to the history's own
// objects, so tests can compare them with those PushTree returned earlier.
std::vector<const TreeHistorySnapshot*> allSnapshots(const TreeHistory& history) {
    std::vector<const TreeHistorySnapshot*> result;
    for (const auto& snapshot : history) result.push_back(&snapshot);
    return result;
}

// Folder F (with a note) holding R1 and R2, then R3 at the top; R1 has a sub-range.
struct FolderFixture {
    FolderFixture() {
        folder = tree.GetRoot().AddChild<TreeFolderNode>("F");
        folder->SetNote("folder note");
        r1 = addRange(*folder, "R1", "22+", false);
        // The last argument is true for a range placed under another range and false for one under
        // a folder or the root.
        sub = addRange(*r1, "R1 sub", "QQ+", true);
        r2 = addRange(*folder, "R2", "AKs", false);
        r3 = addRange(tree.GetRoot(), "R3", "ATs+", false);
    }
    Tree tree;
    TreeFolderNode* folder;
    TreeRangeNode* r1;
    TreeRangeNode* sub;
    TreeRangeNode* r2;
    TreeRangeNode* r3;
};

TEST(TreeHistoryTest, SnapshotKeepsTheWholeTreeInItsStoredForm) {
    FolderFixture f;
    TreeHistory history;
    const TreeHistorySnapshot* snapshot = history.PushTree(f.tree, "initial snapshot");
    const StoredNode& root = *snapshot->tree;
    // An ASSERT, since the lookups below index into these children and would throw if the count
    // were wrong.
    ASSERT_EQ(root.GetChildren().size(), 2u);
    const StoredNode& folder = storedChild(root, 0);
    EXPECT_EQ(folder.GetFields().type, TreeNodeType::Folder);
    EXPECT_EQ(folder.GetFields().name, "F");
    EXPECT_EQ(folder.GetFields().note, "folder note");
    ASSERT_EQ(folder.GetChildren().size(), 2u);
    EXPECT_EQ(storedChild(folder, 0).GetFields().name, "R1");
    EXPECT_EQ(storedChild(storedChild(folder, 0), 0).GetFields().name, "R1 sub");
    EXPECT_EQ(storedChild(folder, 1).GetFields().name, "R2");
    EXPECT_EQ(storedChild(root, 1).GetFields().name, "R3");
    // R1, R1 sub, R2 and R3 all have different contents, so nothing can be shared and four ranges
    // are stored.
    EXPECT_EQ(heldRanges(history).size(), 4u);
    EXPECT_EQ(snapshot->changeMessage, "initial snapshot");
    // A lone snapshot is both ends of the history at once.
    EXPECT_TRUE(snapshot->isValid && snapshot->isFirst && snapshot->isNewest);

    const Tree created = snapshot->CreateTree();
    EXPECT_TRUE(sameTree(created, f.tree));
    EXPECT_TRUE(created.EqualsResolvingExternalReferences(f.tree));
}

TEST(TreeHistoryTest, CountsOfThePushedTree) {
    FolderFixture f;
    auto* nested = f.folder->AddChild<TreeFolderNode>("inner");
    addRange(*nested, "R4", "AA", false);
    TreeHistory history;
    const auto* snapshot = history.PushTree(f.tree, "m");
    // F and inner make two folders; the root is not counted. R1, R2, R3 and R4 are the four
    // ranges, while R1 sub lies under a range and so counts as a group instead.
    EXPECT_EQ(snapshot->numberOfFolders, 2);
    EXPECT_EQ(snapshot->numberOfRanges, 4);
    EXPECT_EQ(snapshot->numberOfGroups, 1);

    // A root range with three sub-ranges, one of which has a sub-range of its own.
    Tree groups;
    auto* top = addRange(groups.GetRoot(), "top", "22+", false);
    addRange(*top, "a", "AA", true);
    auto* b = addRange(*top, "b", "KK", true);
    addRange(*top, "c", "QQ", true);
    addRange(*b, "b1", "KK", true);
    const auto* second = history.PushTree(groups, "groups");
    // Only top counts as a range. Its descendants a, b, c and b1 are the four groups, so the
    // nested b1 counts just like the direct sub-ranges.
    EXPECT_EQ(second->numberOfRanges, 1);
    EXPECT_EQ(second->numberOfGroups, 4);
    EXPECT_EQ(second->numberOfFolders, 0);
}

TEST(TreeHistoryTest, SharingOfEqualRanges) {
    FolderFixture f;
    TreeHistory history;
    const auto* first = history.PushTree(f.tree, "one");
    const auto* second = history.PushTree(f.tree, "two");
    // An unchanged tree is the snapshot before's.
    EXPECT_EQ(second->tree, first->tree);
    // Still four, as after one push: the second snapshot brought no ranges of its own.
    EXPECT_EQ(heldRanges(history).size(), 4u);

    // A range in a folder whose sub-range holds a reference is shared as well.
    TreeHistory library;
    const auto* a = library.PushTree(serializationTest::libraryExample(), "a");
    const auto* b = library.PushTree(serializationTest::libraryExample(), "b");
    EXPECT_EQ(a->tree, b->tree);
    EXPECT_TRUE(sameTree(b->CreateTree(), serializationTest::libraryExample()));

    // Two equal ranges are one range; renaming one makes a new node for it alone.
    Tree twins;
    addRange(twins.GetRoot(), "same", "AA", false);
    addRange(twins.GetRoot(), "same", "AA", false);
    const auto* both = history.PushTree(twins, "twins");
    EXPECT_EQ(storedChild(*both->tree, 0).GetFields().range,
              storedChild(*both->tree, 1).GetFields().range);
    // The name belongs to the stored node and not to the range, so the rename needs a new node
    // while the range object stays shared.
    static_cast<TreeRangeNode&>(*twins.GetRoot().GetChildren()[1]).ChangeName("renamed");
    const auto* renamed = history.PushTree(twins, "renamed");
    EXPECT_EQ(renamed->tree->GetChildren()[0], both->tree->GetChildren()[0]);
    EXPECT_NE(renamed->tree->GetChildren()[1], both->tree->GetChildren()[1]);
    EXPECT_EQ(storedChild(*renamed->tree, 1).GetFields().range,
              storedChild(*both->tree, 1).GetFields().range);
    EXPECT_EQ(storedChild(*renamed->tree, 1).GetFields().name, "renamed");
}

TEST(TreeHistoryTest, SubRangeChangeMakesANewEntryAndOldSnapshotsKeepTheOld) {
    FolderFixture f;
    TreeHistory history;
    const auto* before = history.PushTree(f.tree, "before");
    // A full copy, because the next line edits f.tree in place and the old state would otherwise
    // be lost for the comparison below.
    const Tree expectedBefore = f.tree;
    backend::range::HandRangeStringManipulator(f.sub->GetRange()).SetRangeByUserString("AA");
    const auto* after = history.PushTree(f.tree, "after");
    // One new range; the folder's other range and the top-level range are the snapshot before's.
    EXPECT_EQ(heldRanges(history).size(), 5u);
    const StoredNode& folderBefore = storedChild(*before->tree, 0);
    const StoredNode& folderAfter = storedChild(*after->tree, 0);
    EXPECT_EQ(folderAfter.GetChildren()[1], folderBefore.GetChildren()[1]);
    EXPECT_EQ(after->tree->GetChildren()[1], before->tree->GetChildren()[1]);
    // R1 now has a different sub-range beneath it, but its own hands did not change, so its own
    // range object is still shared.
    EXPECT_EQ(storedChild(folderAfter, 0).GetFields().range,
              storedChild(folderBefore, 0).GetFields().range);
    EXPECT_TRUE(sameTree(before->CreateTree(), expectedBefore));
    EXPECT_TRUE(sameTree(after->CreateTree(), f.tree));
    EXPECT_FALSE(sameTree(before->CreateTree(), after->CreateTree()));
}

TEST(TreeHistoryTest, EditingACreatedTreeChangesNoSnapshot) {
    FolderFixture f;
    TreeHistory history;
    const auto* snapshot = history.PushTree(f.tree, "m");
    Tree created = snapshot->CreateTree();
    // The cast removes the const needed for ChangeName and the range edit. Writing through it is
    // allowed because created itself is not const.
    auto& r1 = const_cast<TreeRangeNode&>(
        static_cast<const TreeRangeNode&>(child(child(created.GetRoot(), 0), 0)));
    r1.ChangeName("edited");
    backend::range::HandRangeStringManipulator(r1.GetRange()).SetRangeByUserString("AA");
    // Takes R3, the last child of the root, out of the created tree. With the rename and the range
    // edit above, this covers changes to a name, to contents and to structure.
    created.GetRoot().releaseChild(created.GetRoot().GetChildren().back().get());
    EXPECT_TRUE(sameTree(snapshot->CreateTree(), f.tree));
}

TEST(TreeHistoryTest, MovesClampAndEmptyHistoryRefuses) {
    TreeHistory history;
    EXPECT_THROW(history.Undo(), std::logic_error);
    EXPECT_THROW(history.Redo(), std::logic_error);
    EXPECT_THROW(history.SelectSnapshot(0), std::logic_error);
    // With no snapshots the index is -1, and the refused moves above have left it there.
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), -1);

    FolderFixture f;
    const auto* s0 = history.PushTree(f.tree, "0");
    // With one snapshot both moves stay on it and return it instead of throwing; only an empty
    // history throws.
    EXPECT_EQ(&history.Undo(), s0);
    EXPECT_EQ(&history.Redo(), s0);
    const auto* s1 = history.PushTree(Tree(), "1");
    const auto* s2 = history.PushTree(f.tree, "2");
    EXPECT_EQ(&history.Redo(), s2);
    EXPECT_EQ(&history.Undo(), s1);
    EXPECT_EQ(&history.Undo(), s0);
    EXPECT_EQ(&history.Undo(), s0);
    // Out-of-range positions go to the nearest end: with three snapshots, -5 selects index 0 and
    // 99 selects index 2.
    EXPECT_EQ(&history.SelectSnapshot(-5), s0);
    EXPECT_EQ(&history.SelectSnapshot(99), s2);
    history.SelectSnapshot(0);
    // A push after an undo keeps everything and appends a copy of the state it was made from
    // before the new snapshot: undo returns there, not to the abandoned snapshot 2.
    const auto* s4 = history.PushTree(Tree(), "4");
    // The order is now s0, s1, s2, the copy of s0, s4. The earlier snapshots must keep both their
    // places and their addresses.
    const auto stored = allSnapshots(history);
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(std::vector<const TreeHistorySnapshot*>(stored.begin(), stored.begin() + 3),
              (std::vector<const TreeHistorySnapshot*>{s0, s1, s2}));
    const TreeHistorySnapshot* s3 = stored[3];
    EXPECT_EQ(stored[4], s4);
    EXPECT_EQ(history.GetCurrentSnapshotIndex(), 4);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i]->isFirst, i == 0) << i;
        // The newest flag has to move on with each push: s2 carried it before this one and must
        // have lost it.
        EXPECT_EQ(stored[i]->isNewest, i == 4) << i;
    }
    EXPECT_TRUE(s3->isValid);
    // The copy takes over the message of its origin as well as its counts and tree.
    EXPECT_EQ(s3->changeMessage, "0");
    EXPECT_EQ(s3->numberOfFolders, s0->numberOfFolders);
    EXPECT_EQ(s3->numberOfRanges, s0->numberOfRanges);
    EXPECT_EQ(s3->numberOfGroups, s0->numberOfGroups);
    EXPECT_TRUE(sameTree(s3->CreateTree(), f.tree));
    // The copy holds its origin's tree: nothing new is stored.
    EXPECT_EQ(s3->tree, s0->tree);
    EXPECT_EQ(&history.Undo(), s3);
    // Undo steps by position, not by branch: from index 3 it goes on to index 2, the abandoned
    // snapshot, although index 3 is a copy of index 0.
    EXPECT_EQ(&history.Undo(), s2);
    // From the newest snapshot a push appends only itself.
    history.SelectSnapshot(4);
    const auto* s5 = history.PushTree(f.tree, "5");
    EXPECT_EQ(allSnapshots(history).size(), 6u);
    EXPECT_EQ(&history.Undo(), s4);
    EXPECT_EQ(&history.Redo(), s5);
}

// Random pushes, undos, redos and selections against a list of full copies of the pushed trees.
TEST(TreeHistoryTest, ModelOfFullCopies) {
    // A fixed seed, so a failing step can be reproduced.
    std::mt19937 random(7);
    TreeHistory history;
    // The model: copies[i] is the tree expected at position i and addresses[i] the snapshot
    // expected there. Both must grow together with the history.
    std::vector<Tree> copies;
    std::vector<const TreeHistorySnapshot*> addresses;
    int current = -1;
    for (int step = 0; step < 300; ++step) {
        // An empty model forces a push, since moves on an empty history throw and picking an
        // earlier tree would take a remainder by zero. Otherwise two of the five actions push.
        const int action = copies.empty() ? 0 : std::uniform_int_distribution<int>(0, 4)(random);
        if (action <= 1) {
            // Often an earlier tree again, so that sharing is exercised.
            Tree tree = copies.empty() || action == 0
                            ? serializationTest::RandomRangeTreeMaker(random() % 40).make(3)
                            : copies[random() % copies.size()];
            // A push from an older position appends a copy of that position's state first.
            const bool fromOlder = current >= 0 && current < static_cast<int>(copies.size()) - 1;
            const std::size_t base = copies.size();
            const TreeHistorySnapshot* pushed =
                history.PushTree(tree, "step " + std::to_string(step));
            // The copy is recorded before the pushed snapshot, matching their order in the
            // history: the copy sits at index base and the new snapshot at base + 1.
            if (fromOlder) {
                const auto stored = allSnapshots(history);
                ASSERT_EQ(stored.size(), base + 2) << step;
                addresses.push_back(stored[base]);
                copies.push_back(copies[static_cast<std::size_t>(current)]);
            }
            addresses.push_back(pushed);
            copies.push_back(tree);
            current = static_cast<int>(copies.size()) - 1;
            // Undo goes back to the state the push was made from.
            if (base > 0 && random() % 3 == 0) {
                ASSERT_EQ(&history.Undo(), addresses[static_cast<std::size_t>(current - 1)]);
                ASSERT_TRUE(sameTree(history.Redo().CreateTree(), tree)) << step;
                ASSERT_TRUE(sameTree(addresses[static_cast<std::size_t>(current - 1)]->CreateTree(),
                                     copies[static_cast<std::size_t>(current - 1)]))
                    << step;
            }
        } else if (action == 2) {
            history.Undo();
            current = std::max(current - 1, 0);
        } else if (action == 3) {
            history.Redo();
            current = std::min(current + 1, static_cast<int>(copies.size()) - 1);
        } else {
            // Reaches two positions beyond each end: with three snapshots the target runs from -2
            // to 4 while 0 to 2 are valid. The history gets the raw target and the model clamps
            // it, so both must agree.
            const int target = static_cast<int>(random() % (copies.size() + 4)) - 2;
            history.SelectSnapshot(target);
            current = std::clamp(target, 0, static_cast<int>(copies.size()) - 1);
        }
        ASSERT_EQ(history.GetCurrentSnapshotIndex(), current);
        // Compares order and addresses together, so a snapshot that was moved, dropped or replaced
        // by any step is caught at that step.
        ASSERT_EQ(allSnapshots(history), addresses);
        for (std::size_t i = 0; i < copies.size(); ++i) {
            ASSERT_EQ(addresses[i]->isFirst, i == 0);
            ASSERT_EQ(addresses[i]->isNewest, i + 1 == copies.size());
        }
        // Spot checks of contents: the current and the newest snapshot.
        ASSERT_TRUE(sameTree(addresses[static_cast<std::size_t>(current)]->CreateTree(),
                             copies[static_cast<std::size_t>(current)]))
            << step;
        ASSERT_TRUE(sameTree(addresses.back()->CreateTree(), copies.back())) << step;
    }
    // Compares every snapshot once at the end, which shows that no later push or move altered an
    // older one. During the steps only a few are rebuilt, to keep the cost down.
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_TRUE(sameTree(addresses[i]->CreateTree(), copies[i])) << i;
    // No two held ranges are equal.
    const auto ranges = heldRanges(history);
    // Visits each pair once. The set holds distinct addresses, so two entries with the same bytes
    // would mean that an equal range was stored twice.
    for (auto a = ranges.begin(); a != ranges.end(); ++a)
        for (auto b = std::next(a); b != ranges.end(); ++b)
            EXPECT_FALSE((*a)->SameGroups((*b)->Bytes()));
}

}  // namespace

// A tree the current snapshot holds (a rename to the same name, an import of the same tree) is
// told apart from any change of a name, a note, a colour or a range.
TEST(TreeHistoryTest, ATreeThatChangesNothingIsToldApart) {
    backend::serialization::TreeHistory history;
    Tree tree;
    addRange(tree.GetRoot(), "R", "AA,KK", false);
    // An empty history has no current state, so no tree can match it.
    EXPECT_FALSE(history.HoldsCurrentState(history.NextWithTree(tree, "empty")));
    history.PushTree(tree, "first");
    EXPECT_TRUE(history.HoldsCurrentState(history.NextWithTree(tree, "again")));
    const Tree copy = tree;
    EXPECT_TRUE(history.HoldsCurrentState(history.NextWithTree(copy, "a copy")));
    auto* range =
        static_cast<backend::range::TreeRangeNode*>(tree.GetRoot().GetChildren()[0].get());
    range->ChangeName("S");
    // NextWithTree only prepares a state: had it become current, the check after the name is set
    // back would fail.
    EXPECT_FALSE(history.HoldsCurrentState(history.NextWithTree(tree, "renamed")));
    range->ChangeName("R");
    EXPECT_TRUE(history.HoldsCurrentState(history.NextWithTree(tree, "named back")));
    range->SetNote("note");
    EXPECT_FALSE(history.HoldsCurrentState(history.NextWithTree(tree, "noted")));
    range->SetNote("");
    Tree other;
    addRange(other.GetRoot(), "R", "AA", false);
    // The name is the same as in the current snapshot; only the hands differ, AA against AA,KK.
    EXPECT_FALSE(history.HoldsCurrentState(history.NextWithTree(other, "range")));
    // Adds a prepared state as a snapshot, and the Undo then makes the first one current again.
    // The comparison is with the current snapshot, not with the whole history: other is held by
    // the newest snapshot and still counts as a change, while copy matches.
    history.Push(history.NextWithTree(other, "range"));
    history.Undo();
    EXPECT_FALSE(history.HoldsCurrentState(history.NextWithTree(other, "from the older one")));
    EXPECT_TRUE(history.HoldsCurrentState(history.NextWithTree(copy, "the older one")));
}
