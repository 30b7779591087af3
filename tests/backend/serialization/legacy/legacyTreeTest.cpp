/*
 * Exercises the legacy range tree through its public calls: adding, moving and removing nodes,
 * editing hand masks, choosing colours and saving and restoring mementos. Nodes are addressed by
 * their index in one flat list, while parent and child indices form the hierarchy, so removals
 * renumber nodes and the tests watch that links and range rules follow. Edits are checked against
 * the rules between a range, its parent range and its siblings. Calls that must fail are compared
 * by message and by a textual description of the tree taken before and after, which has to be
 * identical. Random edit sequences at the end of the tree tests cover combinations that the fixed
 * cases do not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/serialization/legacy/rangeColors.h"
#include "backend/serialization/legacy/tree.h"
#include "backend/serialization/nestingGuard.h"
#include "legacyTreeTestSupport.h"

using namespace legacyTreeTest;
using backend::range::ColorPair;
using legacy::Element;
using legacy::kNoNode;
using legacy::Tree;
using legacy::TreeInsertMode;

namespace {

const Element::Values kAK('A', 'K');
const Element::Values kKK('K', 'K');
const Element::Values kAA('A', 'A');

// The masks in these tests have one bit per suit combination: 0x08CE sets six bits for a pair,
// 0x8421 four for a suited hand and 0x7BDE twelve for an offsuit one. The node must be a range,
// since GetRange throws for a folder.
unsigned maskOf(const Tree& tree, unsigned index, Element::Values values, bool suited) {
    return tree.GetRange(index).GetHand(values, suited)->suits.mask;
}

// The default position appends at the end of the parent's child list. The returned index stays
// good until a removal renumbers the nodes.
unsigned addRange(Tree& tree, unsigned parent, unsigned position = kNoNode) {
    return tree.InsertNewEmptyNonExclusiveRange(parent, "r", false, ColorPair(), position)
        .GetIndexInTree();
}

// The false argument turns off the automatic choice of a standard colour, so these ranges never
// run into the limit on colours in use.
unsigned addExclusive(Tree& tree, unsigned parent, TreeInsertMode mode) {
    return tree.InsertNewEmptyExclusiveRange(parent, "x", mode, false, ColorPair(), kNoNode)
        .GetIndexInTree();
}

// The result has usesColor false, as convert does not carry the table's flag over; the colour
// search still counts such a pair as shown. The row must lie within the table, as the access is
// unchecked.
ColorPair pairOfRow(int row) {
    ColorPair pair = legacy::convert(legacy::standardRangeColors.GetColors()[row]);
    return pair;
}

}  // namespace

// The position affects the order in the child list, not the numbering: the third range goes in at
// position 0 and comes first among the children, yet gets index 3 as the newest node. Siblings are
// listed in child order without the node itself.
TEST(LegacyTree, AppendingLinksAtThePosition) {
    Tree tree;
    tree.AddFolder(kNoNode, "A", kNoNode);
    EXPECT_EQ(tree.GetNode(0).GetParentIndex(), kNoNode);
    EXPECT_EQ(tree.GetTopLevelNodeIDs(), std::vector<unsigned>{0});
    EXPECT_EQ(addRange(tree, 0), 1u);
    EXPECT_EQ(addRange(tree, 0), 2u);
    EXPECT_EQ(addRange(tree, 0, 0), 3u);
    EXPECT_EQ(tree.GetNode(0).GetChildIndices(), (std::vector<unsigned>{3, 1, 2}));
    EXPECT_EQ(tree.GetNode(1).GetSiblingIndices(), (std::vector<unsigned>{3, 2}));
    expectConsistent(tree);
}

// Removing node 1 takes its child 3 along. The remaining nodes 0, 2 and 4 close the gaps and
// become 0, 1 and 2, and the parent and child indices must be rewritten to match.
TEST(LegacyTree, RemovalRenumbersLaterNodes) {
    Tree tree;
    tree.AddFolder(kNoNode, "0", kNoNode);
    addRange(tree, 0);  // 1
    addRange(tree, 0);  // 2
    addRange(tree, 1);  // 3
    tree.AddFolder(kNoNode, "4", kNoNode);
    int removals = 0;
    // The handler counts calls so that the test can pin down that RemoveItem does not fire this
    // signal.
    tree.RegisterForIndexRemovalSignal([&](unsigned) { ++removals; });
    tree.RemoveItem(1);
    ASSERT_EQ(tree.GetNumberOfNodes(), 3u);
    EXPECT_EQ(tree.GetNode(0).GetChildIndices(), std::vector<unsigned>{1});
    EXPECT_TRUE(tree.GetNode(1).IsRange());
    EXPECT_EQ(tree.GetNode(1).GetParentIndex(), 0u);
    EXPECT_TRUE(tree.GetNode(2).IsFolder());
    EXPECT_EQ(tree.GetNode(2).GetParentIndex(), kNoNode);
    EXPECT_EQ(removals, 0);
    expectConsistent(tree);

    const std::string before = describe(tree);
    tree.RemoveItems({});
    EXPECT_EQ(describe(tree), before);
    // The indices refer to the tree before the call, and a duplicate counts once. Nodes 1 and 2 go
    // and one of three nodes is left; applying the list one by one would hit renumbered nodes.
    tree.RemoveItems({1, 1, 2});
    EXPECT_EQ(tree.GetNumberOfNodes(), 1u);
    EXPECT_TRUE(tree.GetNode(0).GetChildIndices().empty());
}

// The position is counted in the child list as it stands before the move. With children 1, 2, 3,
// moving node 1 to position 2 puts it in front of node 3 and gives 2, 1, 3; counting after taking
// the node out would give 2, 3, 1. Position 1 therefore leaves node 1 where it was.
TEST(LegacyTree, MovePositions) {
    struct Case {
        unsigned node;
        unsigned position;
        std::vector<unsigned> children;
    };
    const std::vector<Case> cases = {{1, 2, {2, 1, 3}},
                                     {1, 3, {2, 3, 1}},
                                     {3, 0, {3, 1, 2}},
                                     {1, 1, {1, 2, 3}},
                                     {1, kNoNode, {2, 3, 1}}};
    for (const auto& c : cases) {
        Tree tree;
        tree.AddFolder(kNoNode, "p", kNoNode);
        for (int i = 0; i < 3; ++i) addRange(tree, 0);
        tree.MoveNode(c.node, 0, c.position);
        EXPECT_EQ(tree.GetNode(0).GetChildIndices(), c.children) << c.node << " to " << c.position;
        expectConsistent(tree);
    }
}

// Moving changes links but not indices, so r and child stay usable throughout, unlike after a
// removal.
TEST(LegacyTree, MovesFromAndToTheTopLevelAndNeverBelowItself) {
    Tree tree;
    tree.AddFolder(kNoNode, "a", kNoNode);     // 0
    const unsigned r = addRange(tree, 0);      // 1
    const unsigned child = addRange(tree, r);  // 2
    tree.AddFolder(kNoNode, "b", kNoNode);     // 3
    tree.MoveNode(r, kNoNode, 0);
    EXPECT_EQ(tree.GetNode(r).GetParentIndex(), kNoNode);
    EXPECT_TRUE(tree.GetNode(0).GetChildIndices().empty());
    tree.MoveNode(r, 3, 0);
    EXPECT_EQ(tree.GetNode(3).GetChildIndices(), std::vector<unsigned>{r});
    expectConsistent(tree);

    const std::string before = describe(tree);
    // By now r hangs below node 3 and child below r. The node itself and a direct child are both
    // refused as targets, since either would cut a loop off from the top level.
    for (unsigned target : {r, child}) {
        EXPECT_EQ(messageOf([&] { tree.MoveNode(r, target, 0); }),
                  "node cannot be moved below itself");
    }
    // Here the target is a grandchild, so the check has to follow the parent links all the way up:
    // 2, then 1, then 3.
    EXPECT_EQ(messageOf([&] { tree.MoveNode(3, child, 0); }), "node cannot be moved below itself");
    EXPECT_EQ(describe(tree), before);
}

// The tree has a folder 0 and a range 1, so index 2 is the first one outside. kNoNode means the
// top level where a parent is expected, but it is no valid node to move. Whole-tree mementos need
// kNoNode too; a real index asks for a subtree and is refused.
TEST(LegacyTree, IndicesAndKindsAreCheckedBeforeAnyChange) {
    Tree tree;
    tree.AddFolder(kNoNode, "f", kNoNode);
    addRange(tree, 0);
    const std::string before = describe(tree);
    struct Row {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"AddFolder", [&] { tree.AddFolder(7, "x", 0); }, "node index out of range"},
        {"insert", [&] { addRange(tree, 2); }, "node index out of range"},
        {"exclusive", [&] { addExclusive(tree, 9, TreeInsertMode::Block); },
         "node index out of range"},
        {"RemoveItem", [&] { tree.RemoveItem(2); }, "node index out of range"},
        {"RemoveItems",
         [&] {
             // The valid index comes first on purpose: if the list were checked while removing,
             // node 1 would already be gone when 5 is found to be outside.
             tree.RemoveItems({1, 5});
         },
         "node index out of range"},
        {"MoveNode", [&] { tree.MoveNode(1, 4, 0); }, "node index out of range"},
        {"MoveNode node", [&] { tree.MoveNode(kNoNode, 0, 0); }, "node index out of range"},
        {"GetNode", [&] { tree.GetNode(2); }, "node index out of range"},
        {"ChangeFolder", [&] { tree.ChangeFolder(1, "y"); }, "node is not a folder"},
        {"ChangeRangeName", [&] { tree.ChangeRangeName(0, "y"); }, "node is not a range"},
        {"ChangeRangeElementSuits", [&] { tree.ChangeRangeElementSuits(0, kAA, false, 1); },
         "node is not a range"},
        {"GetRange", [&] { tree.GetRange(0); }, "node is not a range"},
        {"GetRange outside", [&] { tree.GetRange(3); }, "node index out of range"},
        {"subtree memento", [&] { tree.CreateInternalMemento(0); },
         "Subtrees cannot be created internally yet."},
        {"subtree restore",
         [&] { tree.RestoreFromMemento(tree.CreateInternalMemento(kNoNode), 0); },
         "Subtrees cannot be used for restoring yet."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(messageOf(row.call), row.message) << row.name;
        EXPECT_EQ(describe(tree), before) << row.name;
    }
}

// A child may hold a hand combination only if its parent range holds it. The rule works in both
// directions: an edit of the child is cut down to the parent, and shrinking the parent trims the
// child.
TEST(LegacyTree, ChildRangesStayInsideTheirParent) {
    Tree tree;
    const unsigned parent = addRange(tree, kNoNode);
    const unsigned child = addRange(tree, parent);
    tree.ChangeRangeElementSuits(parent, kAA, false, 0x08CE);
    tree.ChangeRangeElementSuits(child, kAA, false, 0x08CE);
    // The parent holds no kings at this point, so nothing of this edit may remain.
    tree.ChangeRangeElementSuits(child, kKK, false, 0x08CE);
    EXPECT_EQ(maskOf(tree, child, kAA, false), 0x08CEu);
    EXPECT_EQ(maskOf(tree, child, kKK, false), 0u);
    // Bit 1 is part of 0x08CE, so the child keeps exactly that one combination.
    tree.ChangeRangeElementSuits(parent, kAA, false, 0x0002);
    EXPECT_EQ(maskOf(tree, child, kAA, false), 0x0002u);
    tree.ChangeRangeElementSuits(parent, kAA, false, 0);
    EXPECT_TRUE(tree.GetRange(child).IsEmpty());

    // The parent is at the top level and empty here. NaN compares unequal even to itself, hence
    // isnan instead of an equality check.
    const float nan = tree.rangeNode(parent).GetParentRangePercentage();
    EXPECT_TRUE(std::isnan(nan));
    tree.ChangeRangeElementSuits(parent, kAK, false, 0x7BDE);
    // The three masks combine to 0x001E, which has four bits set. The parent holds the twelve
    // offsuit combinations of AK and nothing else, so the expected share is 4 / 12, about 0.333.
    tree.ChangeRangeElementSuits(child, kAK, false, 0x0FDE & 0x7BDE & 0x003F);
    EXPECT_FLOAT_EQ(tree.rangeNode(child).GetParentRangePercentage(),
                    static_cast<float>(tree.GetRange(child).GetCombinations()) / 12.0f);
}

// The first range to take the hand keeps it. The parent must hold AK suited beforehand, or the
// parent rule would empty both children and the result would say nothing about blocking.
TEST(LegacyTree, BlockRangesRefuseWhatSiblingsHold) {
    Tree tree;
    const unsigned parent = addRange(tree, kNoNode);
    tree.ChangeRangeElementSuits(parent, kAK, true, 0x8421);
    const unsigned x = addExclusive(tree, parent, TreeInsertMode::Block);
    const unsigned y = addExclusive(tree, parent, TreeInsertMode::Block);
    tree.ChangeRangeElementSuits(x, kAK, true, 0x8421);
    tree.ChangeRangeElementSuits(y, kAK, true, 0x8421);
    EXPECT_EQ(maskOf(tree, x, kAK, true), 0x8421u);
    EXPECT_EQ(maskOf(tree, y, kAK, true), 0u);
}

// The siblings sit in a folder, which sets no limit on their hands, so only the rules between
// siblings are at work.
TEST(LegacyTree, OverwriteRangesTakeFromSiblings) {
    Tree tree;
    tree.AddFolder(kNoNode, "f", kNoNode);
    const unsigned x = addExclusive(tree, 0, TreeInsertMode::Overwrite);
    const unsigned s1 = addRange(tree, 0);
    const unsigned s2 = addRange(tree, 0);
    tree.ChangeRangeElementSuits(s1, kKK, false, 0x08CE);
    tree.ChangeRangeElementSuits(s2, kKK, false, 0x08CE);
    tree.ChangeRangeElementSuits(s2, kAK, true, 0x8421);
    tree.ChangeRangeElementSuits(x, kAK, true, 0x8421);
    EXPECT_EQ(maskOf(tree, x, kAK, true), 0x8421u);
    EXPECT_EQ(maskOf(tree, s2, kAK, true), 0u);
    // Both s1 and s2 were given all of KK, and the later edit wins although neither was added as
    // exclusive. The edit of x concerns AK and must leave the kings of s2 alone.
    EXPECT_EQ(maskOf(tree, s1, kKK, false), 0u);
    EXPECT_EQ(maskOf(tree, s2, kKK, false), 0x08CEu);
}

// The removal shifts the parent from 1 to 0 and the child from 2 to 1. Rules tied to the old
// indices would now compare the wrong nodes, so both directions of the parent rule are tried again
// with the new ones.
TEST(LegacyTree, RulesFollowNodesThroughRenumbering) {
    Tree tree;
    tree.AddFolder(kNoNode, "gone", kNoNode);  // 0, removed below
    const unsigned parent = addRange(tree, kNoNode);
    addRange(tree, parent);
    tree.ChangeRangeElementSuits(parent, kAA, false, 0x08CE);
    tree.RemoveItem(0);
    tree.ChangeRangeElementSuits(1, kAA, false, 0x08CE);
    tree.ChangeRangeElementSuits(1, kKK, false, 0x08CE);
    EXPECT_EQ(maskOf(tree, 1, kAA, false), 0x08CEu);
    EXPECT_EQ(maskOf(tree, 1, kKK, false), 0u);
    tree.ChangeRangeElementSuits(0, kAA, false, 0);
    EXPECT_TRUE(tree.GetRange(1).IsEmpty());
}

// A folder between ranges has no hands, so code that walks children or siblings must check the
// kind of a node before it asks for its range.
TEST(LegacyTree, FoldersAmongRangesAreSkippedByTheRules) {
    Tree tree;
    const unsigned parent = addRange(tree, kNoNode);
    tree.ChangeRangeElementSuits(parent, kAK, true, 0x8421);
    tree.AddFolder(parent, "inside", kNoNode);
    const unsigned x = addExclusive(tree, parent, TreeInsertMode::Block);
    const unsigned y = addExclusive(tree, parent, TreeInsertMode::Overwrite);
    tree.ChangeRangeElementSuits(x, kAK, true, 0x0001);
    tree.ChangeRangeElementSuits(y, kAK, true, 0x8421);
    // Takes bit 0 away from the parent. That was all x had been given, so x ends empty, and y goes
    // from 0x8421 to 0x8420.
    tree.ChangeRangeElementSuits(parent, kAK, true, 0x8420);
    EXPECT_EQ(maskOf(tree, x, kAK, true), 0u);
    EXPECT_EQ(maskOf(tree, y, kAK, true), 0x8420u);
    // The colour search walks the same family and meets the folder as well.
    EXPECT_NO_THROW(legacy::generateRangeColor(tree, tree.rangeNode(x)));
}

// Node 0 is the folder, r is 1 and child is 2. Besides equal contents, the copy must have working
// rules: a restore that brought back the data alone would pass the first comparison and fail the
// edit after it.
TEST(LegacyTree, InternalMementoRoundTrip) {
    Tree tree;
    tree.AddFolder(kNoNode, "f", kNoNode);
    const unsigned r = tree.InsertNewEmptyExclusiveRange(0, "block", TreeInsertMode::Block, true,
                                                         ColorPair(), kNoNode)
                           .GetIndexInTree();
    const unsigned child = addRange(tree, r);
    tree.ChangeRangeElementSuits(r, kAK, false, 0x7BDE);
    tree.ChangeRangeElementSuits(child, kAK, false, 0x0002);
    Tree copy;
    copy.RestoreFromMemento(tree.CreateInternalMemento(kNoNode), kNoNode);
    EXPECT_EQ(describe(copy), describe(tree));
    EXPECT_TRUE(copy.rangeNode(r).GetColor().usesColor == false);
    // The restored rules are live.
    copy.ChangeRangeElementSuits(r, kAK, false, 0);
    EXPECT_TRUE(copy.GetRange(child).IsEmpty());

    // A memento that breaks the rules is restored as it is.
    auto entries = tree.CreateInternalMemento(kNoNode).GetNodeInformation();
    // Gives the child all bits of all 169 hands while its parent holds just offsuit AK.
    entries[child].elementSuits.assign(169, 0xFFFF);
    Tree unchecked;
    unchecked.RestoreFromMemento(legacy::TreeInternalMemento(entries), kNoNode);
    // Pairs count 6 combinations, suited hands 4 and offsuit hands 12, so 13 * 6 + 78 * 4 + 78 *
    // 12 = 1326, even though the stored words have 16 bits set.
    EXPECT_EQ(unchecked.GetRange(child).GetCombinations(), 1326u);
    // An edit of a single hand in the parent trims the child as a whole, not just in that hand:
    // 1326 combinations shrink to the one that the parent still holds.
    unchecked.ChangeRangeElementSuits(r, kAK, false, 0x0002);
    EXPECT_EQ(unchecked.GetRange(child).GetCombinations(), 1u);
}

TEST(LegacyTree, DamagedInternalMementosAreRefusedWithTheTreeUnchanged) {
    using Info = legacy::TreeInternalMemento::NodeInformation;
    // Full in length, not in content: 169 words that are all zero make a well-formed but empty
    // range.
    const std::vector<unsigned> full(169, 0);
    auto rangeEntry = [&](unsigned parent, std::vector<unsigned> children) {
        return Info(parent, std::move(children), "r", full, ColorPair(), false,
                    TreeInsertMode::Overwrite);
    };
    auto folderEntry = [](unsigned parent, std::vector<unsigned> children) {
        return Info(parent, std::move(children), "f");
    };
    std::vector<Info> deep;
    // One level more than a document may nest (the tree's root element is one of them).
    const unsigned levels = backend::serialization::kMaxNestingDepth + 1;
    for (unsigned i = 0; i < levels; ++i) {
        // Entry i names i - 1 as its parent and i + 1 as its child; the first has no parent and
        // the last no child. The links agree everywhere, so depth is the one thing wrong with this
        // chain.
        deep.push_back(folderEntry(i == 0 ? kNoNode : i - 1, i + 1 < levels
                                                                 ? std::vector<unsigned>{i + 1}
                                                                 : std::vector<unsigned>{}));
    }
    struct Row {
        const char* name;
        std::vector<Info> entries;
        std::string message;
    };
    // Each row breaks one rule. When the links disagree, the message names the child if its parent
    // does not list it exactly once, and the listing node if the child names another parent. In
    // the ancestor row the two folders list each other consistently, so comparing the lists finds
    // nothing and only following the parents upwards does.
    std::vector<Row> rows = {
        {"168 words",
         {folderEntry(kNoNode, {1}), Info(0, {}, "r", std::vector<unsigned>(168, 0), ColorPair(),
                                          false, TreeInsertMode::Block)},
         "stored tree: range 1 has 168 hand words, expected 169"},
        {"child outside",
         {folderEntry(kNoNode, {1})},
         "stored tree: node 0 refers to a node outside the tree"},
        {"parent outside",
         {rangeEntry(3, {})},
         "stored tree: node 0 refers to a node outside the tree"},
        {"unlisted child",
         {folderEntry(kNoNode, {}), rangeEntry(0, {})},
         "stored tree: parent and child indices of node 1 disagree"},
        {"listed twice",
         {folderEntry(kNoNode, {1, 1}), rangeEntry(0, {})},
         "stored tree: parent and child indices of node 1 disagree"},
        {"child names another parent",
         {folderEntry(kNoNode, {1}), rangeEntry(kNoNode, {})},
         "stored tree: parent and child indices of node 0 disagree"},
        {"own ancestor",
         {folderEntry(1, {1}), folderEntry(0, {0})},
         "stored tree: node 0 is its own ancestor"},
        {"too many levels", deep, "document nested too deeply"},
    };
    Tree tree;
    tree.AddFolder(kNoNode, "kept", kNoNode);
    addRange(tree, 0);
    tree.ChangeRangeElementSuits(1, kAA, false, 0x08CE);
    const std::string before = describe(tree);
    for (const auto& row : rows) {
        // Written out instead of using EXPECT_THROW because the message matters as well. An
        // exception of another type is not caught here and fails the test.
        try {
            tree.RestoreFromMemento(legacy::TreeInternalMemento(row.entries), kNoNode);
            ADD_FAILURE() << row.name;
        } catch (const backend::exception::RangeSerializeError& e) {
            EXPECT_EQ(std::string(e.what()), row.message) << row.name;
        }
        // The existing tree may be replaced only after all entries have passed the checks.
        EXPECT_EQ(describe(tree), before) << row.name;
    }
    // Two levels fewer still fit the documents the tree is written to.
    deep.resize(levels - 2);
    // The last entry left still lists the node that was cut off, which would be refused as a
    // reference outside the tree. With a nesting limit of 10 the chain goes from 11 entries to 9,
    // and the root element makes 10.
    deep.back().childIndices.clear();
    EXPECT_NO_THROW(tree.RestoreFromMemento(legacy::TreeInternalMemento(deep), kNoNode));
}

// The fixed seed repeats the same sequence on each run with the same standard library, so a
// failure can be reproduced.
TEST(LegacyTree, RandomEditSequencesKeepTheTreeConsistent) {
    std::mt19937 engine(424242);
    for (int round = 0; round < 30; ++round) {
        Tree tree;
        for (int step = 0; step < 120; ++step) {
            const unsigned n = tree.GetNumberOfNodes();
            // Draws from 0 to n inclusive, where n stands for the top level. With three nodes, 3
            // becomes kNoNode if the top level is allowed and node 0 otherwise. Calls with false
            // need a tree that is not empty.
            auto pick = [&](bool allowTop) {
                std::uniform_int_distribution<unsigned> d(0, n);
                const unsigned v = d(engine);
                return (v == n || n == 0) ? (allowTop ? kNoNode : 0u) : v;
            };
            const int action = std::uniform_int_distribution<int>(0, 9)(engine);
            // An empty tree forces an insertion, so the branches below can count on at least one
            // node. Otherwise three of ten draws insert, four edit a hand, one moves and two
            // remove.
            if (n == 0 || action <= 2) {
                const unsigned parent = pick(true);
                const int kind = std::uniform_int_distribution<int>(0, 3)(engine);
                // May lie beyond the end of the child list, in which case the node is appended.
                const unsigned position = std::uniform_int_distribution<unsigned>(0, 4)(engine);
                if (kind == 0) {
                    tree.AddFolder(parent, "f", position);
                } else if (kind == 1) {
                    tree.InsertNewEmptyNonExclusiveRange(parent, "r", false, ColorPair(), position);
                } else {
                    tree.InsertNewEmptyExclusiveRange(
                        parent, "x", kind == 2 ? TreeInsertMode::Block : TreeInsertMode::Overwrite,
                        false, ColorPair(), position);
                }
            } else if (action <= 6) {
                const unsigned index = pick(false);
                // Leaves the step without the consistency check, which loses nothing because the
                // tree has not been changed yet.
                if (!tree.GetNode(index).IsRange()) continue;
                const unsigned position = std::uniform_int_distribution<unsigned>(0, 168)(engine);
                auto it = tree.GetRange(index).GetHands().begin();
                std::advance(it, position);
                // Draws any 16 bits, so the mask can hold combinations that the chosen hand does
                // not have, such as a card paired with itself.
                const unsigned mask = std::uniform_int_distribution<unsigned>(0, 0xFFFF)(engine);
                tree.ChangeRangeElementSuits(index, it->values, it->suited, mask);
                const auto& node = tree.rangeNode(index);
                // Checked right after the edit of a blocking range: it must share no combination
                // with any sibling range. Words 0x0003 and 0x0004 pass, while 0x0003 and 0x0006
                // have 0x0002 in common and stop the test.
                if (node.IsExclusive() && node.GetInsertMode() == TreeInsertMode::Block) {
                    for (unsigned s : node.GetSiblingIndices()) {
                        if (!tree.GetNode(s).IsRange()) continue;
                        const auto own = wordsOf(tree.GetRange(index));
                        const auto other = wordsOf(tree.GetRange(s));
                        for (std::size_t k = 0; k < 169; ++k) ASSERT_EQ(own[k] & other[k], 0u);
                    }
                }
            } else if (action == 7) {
                const unsigned index = pick(false);
                const unsigned target = pick(true);
                const unsigned position = std::uniform_int_distribution<unsigned>(0, 4)(engine);
                // Both indices are valid, so the refusal to expect is a move below the node
                // itself. It is part of the test: the consistency check after it shows that the
                // refused move left no half-changed links.
                try {
                    tree.MoveNode(index, target, position);
                } catch (const std::invalid_argument&) {
                }
            } else {
                tree.RemoveItem(pick(false));
            }
            expectConsistent(tree);
        }
        Tree copy;
        copy.RestoreFromMemento(tree.CreateInternalMemento(kNoNode), kNoNode);
        EXPECT_EQ(describe(copy), describe(tree)) << round;
        // The XML document holds the same tree (a read tree lists its nodes in document order).
        Tree fromXml;
        fromXml.RestoreFromMemento(tree.CreateXMLMemento(kNoNode), kNoNode);
        EXPECT_EQ(fromXml.CreateXMLMemento(kNoNode), tree.CreateXMLMemento(kNoNode)) << round;
        expectConsistent(fromXml);
    }
}

// Pins the table and the search for a free colour. The search takes the first row that no range of
// the same family shows, where a family is everything below one topmost range.
TEST(LegacyRangeColors, StandardTableAndSearch) {
    const auto& colors = legacy::standardRangeColors.GetColors();
    ASSERT_EQ(colors.size(), 16u);
    EXPECT_EQ(colors[0], (legacy::RangeColor{252, 112, 91, 232, 112, 101, true}));
    EXPECT_EQ(colors[5], (legacy::RangeColor{242, 91, 242, 222, 91, 221, true}));
    EXPECT_EQ(colors[15], (legacy::RangeColor{255, 22, 22, 255, 255, 42, true}));
    // Equality includes the flag, so two rows with the same six channels can still differ.
    legacy::RangeColor noFlag = colors[0];
    noFlag.flag = false;
    EXPECT_FALSE(noFlag == colors[0]);
    const ColorPair converted = legacy::convert(colors[0]);
    EXPECT_EQ(converted.fromRed, 252);
    EXPECT_EQ(converted.toBlue, 101);
    // The source row has its flag set, but the converted pair does not use its colour.
    EXPECT_FALSE(converted.usesColor);

    struct Case {
        std::vector<int> shownRows;
        int expected;
    };
    // Rows 0 and 1 in use give row 2, while rows 1 and 2 in use give row 0: gaps are filled from
    // the front rather than continuing after the last row used.
    for (const Case& c : std::vector<Case>{{{}, 0}, {{0, 1}, 2}, {{1, 2}, 0}}) {
        Tree tree;
        tree.AddFolder(kNoNode, "f", kNoNode);
        const unsigned top = addRange(tree, 0);
        for (int row : c.shownRows) {
            tree.InsertNewEmptyNonExclusiveRange(top, "c", false, pairOfRow(row), kNoNode);
        }
        // Another family showing row 0 does not count.
        tree.InsertNewEmptyNonExclusiveRange(kNoNode, "other", false, pairOfRow(0), kNoNode);
        // The true argument asks for a standard colour, which takes the place of the default pair
        // passed in.
        const auto& added = tree.InsertNewEmptyExclusiveRange(top, "new", TreeInsertMode::Block,
                                                              true, ColorPair(), kNoNode);
        const auto& color = added.GetColor();
        const auto& row = colors[c.expected];
        EXPECT_EQ(color.fromRed, row.fromRed);
        EXPECT_EQ(color.toBlue, row.toBlue);
        // The folder above does not count: the family ends at the highest range, not at the
        // highest node.
        EXPECT_EQ(legacy::getTopmostRangeNode(tree, &added)->GetIndexInTree(), top);
    }
}

TEST(LegacyRangeColors, AllSixteenUsedRefusesTheInsertion) {
    Tree tree;
    const unsigned top = addRange(tree, kNoNode);
    // The topmost range counts as a member of its own family. With row 0 taken here, fifteen
    // insertions use rows 1 to 15 in order and leave none free.
    tree.rangeNode(top).SetColor(pairOfRow(0));
    for (int row = 1; row < 16; ++row) {
        auto& added = tree.InsertNewEmptyNonExclusiveRange(top, "c", true, ColorPair(), kNoNode);
        EXPECT_EQ(added.GetColor().fromRed, legacy::standardRangeColors.GetColors()[row].fromRed);
    }
    EXPECT_TRUE(legacy::getUnusedStandardColors(tree, tree.rangeNode(top)).empty());
    const std::string before = describe(tree);
    EXPECT_EQ(messageOf([&] {
                  tree.InsertNewEmptyExclusiveRange(top, "x", TreeInsertMode::Block, true,
                                                    ColorPair(), 0);
              }),
              "All colors in use.");
    // Node 1 is a child of top, so inserting below it draws on the same exhausted family.
    EXPECT_EQ(
        messageOf([&] { tree.InsertNewEmptyNonExclusiveRange(1, "x", true, ColorPair(), 0); }),
        "All colors in use.");
    // The colour has to be found before the node is linked in, or a refused insertion would leave
    // a node behind.
    EXPECT_EQ(describe(tree), before);
    // A flag false still counts as showing the colour.
    EXPECT_FALSE(tree.rangeNode(top).GetColor().usesColor);
}

TEST(LegacyTree, ChildListsSignalsAndMementoEntries) {
    Tree tree;
    tree.AddFolder(kNoNode, "f", kNoNode);
    auto& node = tree.GetNode(0);
    // The node's own list methods accept indices of nodes that do not exist. The list goes from 5
    // to 6, 5 and then 6, 5, 5, because position 9 is past the end and appends.
    node.AddChildIndex(5, kNoNode);
    node.AddChildIndex(6, 0);
    node.AddChildIndex(5, 9);
    EXPECT_EQ(node.GetChildIndices(), (std::vector<unsigned>{6, 5, 5}));
    // Removes all occurrences and returns how many there were; an index that is not listed gives 0
    // instead of an error.
    EXPECT_EQ(node.RemoveChildIndex(5), 2u);
    EXPECT_EQ(node.GetChildIndices(), std::vector<unsigned>{6});
    EXPECT_EQ(node.RemoveChildIndex(9), 0u);
    // Clears the made-up index 6, which the tree operations below would otherwise follow to a node
    // outside the list.
    node.GetChildIndices().clear();

    int changes = 0;
    auto connection = tree.RegisterForIndexChangeSignal([&](unsigned, unsigned) { ++changes; });
    EXPECT_TRUE(connection.connected());
    // After this the insertion, move and removal below must leave the counter at 0.
    tree.UnregisterForIndexChangeSignal(connection);
    EXPECT_FALSE(connection.connected());
    addRange(tree, 0);
    tree.MoveNode(1, kNoNode, 0);
    tree.RemoveItem(1);
    EXPECT_EQ(changes, 0);

    // Entries with an offset; a non-exclusive range is stored with Overwrite.
    addRange(tree, 0);
    tree.InsertNewEmptyExclusiveRange(1, "b", TreeInsertMode::Block, false, ColorPair(), kNoNode);
    // The last argument is subtracted from the stored indices, so child 2 becomes 1. This numbers
    // entries relative to a starting node.
    const auto entry = legacy::processNode(tree.GetNodes(), 1, 1);
    EXPECT_TRUE(entry.isRange);
    EXPECT_EQ(entry.parentIndex, kNoNode);  // 0 - 1 wraps to the no-node index
    EXPECT_EQ(entry.childIndices, std::vector<unsigned>{1});
    EXPECT_EQ(entry.elementSuits.size(), 169u);
    EXPECT_EQ(entry.insertMode, TreeInsertMode::Overwrite);
    const auto block = legacy::processNode(tree.GetNodes(), 2, 0);
    EXPECT_EQ(block.insertMode, TreeInsertMode::Block);
    // A folder's entry has no hand words at all, whereas an empty range still stores 169 zeros.
    const auto folder = legacy::processNode(tree.GetNodes(), 0, 0);
    EXPECT_FALSE(folder.isRange);
    EXPECT_FALSE(folder.color.usesColor);
    EXPECT_TRUE(folder.elementSuits.empty());
}
