// Range trees and their nodes: ownership, insertion, cloning, moves, equality and traversal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "treeTestHelpers.h"

namespace {

using backend::range::ColorPair;
using backend::range::HandRange;
using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeExternalReferenceNode;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;
using treetest::addRange;
using treetest::setWeight;
using treetest::weightOf;

// A base node that counts its destructions.
class CountingNode : public TreeNode {
public:
    // The parameter hides the member of the same name: in the initialiser the name outside the
    // parentheses is the member and the one inside is the caller's counter.
    explicit CountingNode(int& destroyed) : destroyed(destroyed) {}
    ~CountingNode() override { ++destroyed; }

private:
    // Refers to a local variable of the test, which must outlive the node. The tests declare their
    // tree before the counter, so they have to destroy the counting nodes before the test ends.
    int& destroyed;
};

// The cast is unchecked, so each child of the given node must be a folder.
std::vector<std::string> folderNames(const TreeNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.GetChildren()) {
        names.push_back(static_cast<const TreeFolderNode&>(*child).GetName());
    }
    return names;
}

// Returns the node it was given so that a call can be chained straight into a query.
TreeNode& withFolders(TreeNode& node, const std::vector<std::string>& names) {
    for (const std::string& name : names) node.AddChild<TreeFolderNode>(name);
    return node;
}

// ----- Tree values -----

TEST(Tree, NewTreeIsEmptyAndClearDestroysTheOldNodes) {
    Tree tree;
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(tree.GetRoot().GetNodeType(), TreeNodeType::Base);
    int destroyed = 0;
    // AddChild returns the new node, which puts this counting node one level below the folder. The
    // other one hangs directly on the root, so the count of 2 covers nested nodes as well as
    // direct children.
    tree.GetRoot().AddChild<TreeFolderNode>("folder")->AddChild<CountingNode>(destroyed);
    tree.GetRoot().AddChild<CountingNode>(destroyed);
    EXPECT_FALSE(tree.IsEmpty());
    tree.Clear();
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(destroyed, 2);
}

TEST(Tree, MovedFromTreeIsEmptyButUsable) {
    Tree source;
    source.GetRoot().AddChild<TreeFolderNode>("folder");
    Tree target(std::move(source));
    EXPECT_TRUE(source.IsEmpty());  // NOLINT(bugprone-use-after-move): defined to be empty
    EXPECT_FALSE(target.IsEmpty());
    // Adding a child needs a root node, so moving a tree away must leave the source with a usable
    // one.
    source.GetRoot().AddChild<TreeFolderNode>("again");
    EXPECT_FALSE(source.IsEmpty());

    Tree assigned;
    assigned = std::move(target);
    // Move assignment has to leave its source empty in the same way as the move constructor.
    EXPECT_TRUE(target.IsEmpty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(folderNames(assigned.GetRoot()), std::vector<std::string>{"folder"});
}

// A folder, a range with two child ranges below their parent's weights, a note on every node
// and an internal reference two steps below its target.
class SampleTree : public ::testing::Test {
protected:
    // Child indices from the root, as used with at() below: folder 0; range 0,0; first 0,0,0;
    // second 0,0,1; street 0,0,0,0; the reference 0,0,0,0,0; and the range below it 0,0,0,0,0,0.
    // Adding or reordering nodes here changes the paths in the tests.
    void SetUp() override {
        TreeNode& root = tree.GetRoot();
        root.SetNote("root note");
        TreeFolderNode* folder = root.AddChild<TreeFolderNode>("folder");
        folder->SetNote("folder note");
        range = addRange(*folder, "range");
        range->SetNote("range note");
        // The parent's weights are set before those of its children because a child range is held
        // to what its parent contains. Set the other way round, the children's weights would not
        // survive.
        setWeight(*range, "AsKs", 1000);
        setWeight(*range, "QdQc", 800);
        TreeRangeNode* first = addRange(*range, "first", true);
        first->SetNote("first note");
        TreeRangeNode* second = addRange(*range, "second", true);
        second->SetNote("second note");
        // The children are exclusive siblings, and their weights fit together below the parent:
        // 400 and 500 for AsKs stay under 1000, and 300 for QdQc stays under 800.
        setWeight(*first, "AsKs", 400);
        setWeight(*second, "AsKs", 500);
        setWeight(*second, "QdQc", 300);
        // The street range lies between the reference and its target, which makes the distance two
        // steps: first to street, then to first.
        reference = first->AddChild<TreeRangeNode>("street", false, ColorPair{})
                        ->AddChild<TreeRangeInternalReferenceNode>(*first);
        reference->SetNote("reference note");
        below = addRange(*reference, "below");
        // Below a reference the target's range sets the limit, here 400 for AsKs, so 200 is kept
        // as given.
        setWeight(*below, "AsKs", 200);
    }

    Tree tree;
    // These three pointers do not own their nodes. They stay valid when a subtree is released, as
    // long as whoever received it keeps it.
    TreeRangeNode* range = nullptr;
    TreeRangeInternalReferenceNode* reference = nullptr;
    TreeRangeNode* below = nullptr;
};

// Follows child indices downwards from the given node; an empty path gives the node itself. A
// wrong index throws from the vector's at() instead of reading out of bounds. Tests that need to
// change the result cast the const away, which is allowed because the nodes were not created
// const.
const TreeNode& at(const TreeNode& node, std::vector<int> path) {
    const TreeNode* current = &node;
    for (const int k : path) current = current->GetChildren().at(k).get();
    return *current;
}

TEST_F(SampleTree, CopyEqualsSourceAndItsReferencePointsIntoTheCopy) {
    EXPECT_EQ(reference->GetStepsUpward(), 2);
    const Tree copy(tree);
    EXPECT_TRUE(copy.EqualsResolvingExternalReferences(tree));
    const auto& copiedReference =
        static_cast<const TreeRangeInternalReferenceNode&>(at(copy.GetRoot(), {0, 0, 0, 0, 0}));
    EXPECT_EQ(copiedReference.GetNote(), "reference note");
    // The copied reference must find its target by its place in the copy. Pointing at the source's
    // node would make it dangle as soon as the source goes away.
    EXPECT_EQ(copiedReference.GetTarget(), &at(copy.GetRoot(), {0, 0, 0}));
    EXPECT_NE(copiedReference.GetTarget(), reference->GetTarget());
    // Exact content, also the weights below the reference.
    const auto& copiedBelow =
        static_cast<const TreeRangeNode&>(at(copy.GetRoot(), {0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(weightOf(copiedBelow.GetRange(), "AsKs"), 200);
    // A range knows the node that holds it, so copying a node has to bind the copied range to the
    // new node.
    EXPECT_EQ(&copiedBelow.GetRange().GetOwner(), &copiedBelow);
}

TEST_F(SampleTree, CopiesAreIndependent) {
    Tree copy;
    copy = tree;
    // Taking AsKs out of the range carries down through first and on through the reference to the
    // range below it, four levels further down.
    setWeight(*range, "AsKs", 0);
    EXPECT_EQ(weightOf(below->GetRange(), "AsKs"), 0);
    const auto& copiedBelow =
        static_cast<const TreeRangeNode&>(at(copy.GetRoot(), {0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(weightOf(copiedBelow.GetRange(), "AsKs"), 200);
    EXPECT_FALSE(copy.EqualsResolvingExternalReferences(tree));
    // Assigning a tree to itself must not throw away the old nodes before they have been copied.
    // The child count would be 0 if it did.
    copy = copy;  // self-assignment keeps the tree
    EXPECT_EQ(copy.GetRoot().GetChildren().size(), 1u);
}

TEST_F(SampleTree, InternalReferenceIsCopiedOnlyWithItsSubtree) {
    try {
        // A reference cloned on its own has no ancestors in which to find its target, so the call
        // throws. A try block is used because the message is checked as well as the type.
        reference->Clone();
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "internal error");
    }
    TreeNode& street = *reference->GetParent();
    // The copy gets its parent pointer at once but is not yet among the parent's children. The
    // pointer is enough to find the target two steps up, and ownership passes only with
    // AddChildNode.
    std::unique_ptr<TreeNode> copy = reference->CloneWithParent(street);
    EXPECT_EQ(copy->GetParent(), &street);
    EXPECT_EQ(static_cast<TreeRangeInternalReferenceNode&>(*copy).GetTarget(),
              reference->GetTarget());
    street.AddChildNode(std::move(copy));
    EXPECT_EQ(street.GetChildren().size(), 2u);
}

TEST_F(SampleTree, SubtreeCopiedElsewhereRetargetsByDistance) {
    // The street range (holding the reference) copied below "second": the copy's reference
    // points to "second", two steps up.
    TreeNode& second = const_cast<TreeNode&>(at(tree.GetRoot(), {0, 0, 1}));
    const TreeNode& street = at(tree.GetRoot(), {0, 0, 0, 0});
    // The subtree is cloned with its future parent, so the reference inside can settle its target
    // by distance: one step to the copied street range, two to second.
    second.AddChildNode(street.CloneWithParent(second));
    const auto& copiedReference =
        static_cast<const TreeRangeInternalReferenceNode&>(at(tree.GetRoot(), {0, 0, 1, 0, 0}));
    EXPECT_EQ(copiedReference.GetTarget(), &second);
}

TEST_F(SampleTree, ReleasedSubtreeOutlivesItsTree) {
    // "street" holds a reference to its parent "first", which stays behind.
    TreeNode& first = const_cast<TreeNode&>(at(tree.GetRoot(), {0, 0, 0}));
    std::unique_ptr<TreeNode> street = first.releaseChild(first.GetChildren().front().get());
    EXPECT_EQ(street->GetParent(), nullptr);
    // The target lies outside the released subtree, so the reference lets go of it but remembers
    // the distance of 2. That distance is what finds a new target on insertion.
    EXPECT_TRUE(reference->IsDetached());
    EXPECT_EQ(reference->GetStepsUpward(), 2);
    tree.Clear();  // the old tree is gone; nothing in the subtree points into it
    // 900 is above the 400 that first allowed. It is accepted because nothing limits a range below
    // a detached reference.
    setWeight(*below, "AsKs", 900);
    EXPECT_EQ(weightOf(below->GetRange(), "AsKs"), 900);

    // Inserted again two levels below a range, the reference finds that range.
    Tree other;
    TreeRangeNode* top = addRange(other.GetRoot(), "top");
    setWeight(*top, "AsKs", 500);
    // Gets no weights of its own, although its parent has AsKs. The reference will land two steps
    // below this range and take it as its target.
    TreeRangeNode* action = addRange(*top, "action");
    action->AddChildNode(std::move(street));
    EXPECT_EQ(reference->GetTarget(), action);
    EXPECT_EQ(weightOf(below->GetRange(), "AsKs"), 0);  // below the new target, which lacks it
}

TEST_F(SampleTree, ReferenceWithoutRangeAtItsDistanceIsRefused) {
    TreeNode& first = const_cast<TreeNode&>(at(tree.GetRoot(), {0, 0, 0}));
    std::unique_ptr<TreeNode> street = first.releaseChild(first.GetChildren().front().get());
    // Below the folder, two steps up from the reference is the folder itself.
    TreeNode& folder = const_cast<TreeNode&>(at(tree.GetRoot(), {0}));
    // Counting up from the reference, one step is the street range and two steps is the folder,
    // which has no range to refer to.
    EXPECT_THROW(folder.AddChildNode(std::move(street)), std::logic_error);
    // The pointer can still be set only because AddChildNode takes it by reference and checks
    // before taking it over. With a by-value parameter the subtree would be lost on refusal.
    ASSERT_NE(street, nullptr);  // left with the caller
    // A new reference must target a range above the place it is put.
    EXPECT_THROW(folder.AddChild<TreeRangeInternalReferenceNode>(*range), std::logic_error);
}

TEST_F(SampleTree, NodeCannotBeInsertedIntoItsOwnSubtree) {
    TreeNode& folder = const_cast<TreeNode&>(at(tree.GetRoot(), {0}));
    std::unique_ptr<TreeNode> released = tree.GetRoot().releaseChild(&folder);
    // The released folder is an ancestor of this range. Accepting it would make the subtree own
    // itself, with nobody outside left to destroy it.
    EXPECT_THROW(range->AddChildNode(std::move(released)), std::logic_error);
    EXPECT_NE(released, nullptr);
}

// ----- Children -----

// MoveChildBy against a rotation of the names, for every child and every offset in range.
TEST(TreeNodeChildren, MoveChildByRotatesTheStretch) {
    const std::vector<std::string> names{"A", "B", "C", "D", "E"};
    const int n = static_cast<int>(names.size());
    for (int a = 0; a < n; ++a) {
        // The offset runs from the move to the front to the move to the end, so with five names
        // there are 25 combinations, including the move by 0 that changes nothing.
        for (int k = -a; a + k < n; ++k) {
            // A new node in each pass keeps one move from affecting the next.
            TreeNode node;
            withFolders(node, names);
            node.MoveChildBy(*node.GetChildren()[a], k);
            std::vector<std::string> expected = names;
            if (k > 0) {
                // Moving forward shifts the children in between one place left. With a = 1 and k =
                // 2 the stretch B C D becomes C D B, giving A C D B E.
                std::rotate(expected.begin() + a, expected.begin() + a + 1,
                            expected.begin() + a + k + 1);
            } else if (k < 0) {
                // Moving back shifts the children in between one place right. With a = 3 and k =
                // -2 the stretch B C D becomes D B C, giving A D B C E.
                std::rotate(expected.begin() + a + k, expected.begin() + a,
                            expected.begin() + a + 1);
            }
            EXPECT_EQ(folderNames(node), expected) << "a=" << a << " k=" << k;
        }
    }
}

TEST(TreeNodeChildren, MoveForwardAndBackAgain) {
    TreeNode node;
    withFolders(node, {"A", "B", "C", "D"});
    // The reference is to the node and not to its slot. Moves reorder the owning pointers while
    // the node stays where it is, so the same reference can be used for the way back.
    const TreeNode& a = *node.GetChildren()[0];
    node.MoveChildBy(a, 2);
    EXPECT_EQ(folderNames(node), (std::vector<std::string>{"B", "C", "A", "D"}));
    node.MoveChildBy(a, -2);
    EXPECT_EQ(folderNames(node), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(TreeNodeChildren, BadChildOperationsThrow) {
    TreeNode node;
    withFolders(node, {"A", "B"});
    // A node that is nobody's child. Operations that take a child must notice this and not assume
    // that it was found.
    TreeFolderNode stranger("X");
    // The target position must exist: A would go from 0 to 2 and B, on the next line, from 1 to
    // -1, while the node only has positions 0 and 1.
    EXPECT_THROW(node.MoveChildBy(*node.GetChildren()[0], 2), std::out_of_range);
    EXPECT_THROW(node.MoveChildBy(*node.GetChildren()[1], -2), std::out_of_range);
    EXPECT_THROW(node.MoveChildBy(stranger, 1), std::logic_error);
    EXPECT_THROW(node.releaseChild(&stranger), std::logic_error);
    EXPECT_THROW(node.releaseChild(nullptr), std::logic_error);
    EXPECT_THROW(node.ExchangeChild(stranger, std::make_unique<TreeFolderNode>("Y")),
                 std::logic_error);
    EXPECT_THROW(node.ExchangeChild(*node.GetChildren()[0], nullptr), std::logic_error);
    EXPECT_THROW(node.InsertChild<TreeFolderNode>(3, "Z"), std::out_of_range);
    EXPECT_THROW(node.InsertChild<TreeFolderNode>(-1, "Z"), std::out_of_range);
    // A node without a parent has no siblings to list and throws. An only child, by contrast, gets
    // an empty list.
    EXPECT_THROW(node.GetSiblings(), std::logic_error);
    // The refused calls must have checked before changing anything, so both children are still
    // there in their old order.
    EXPECT_EQ(folderNames(node), (std::vector<std::string>{"A", "B"}));
}

TEST(TreeNodeChildren, InsertReleaseAndSiblings) {
    TreeNode node;
    withFolders(node, {"A", "C"});
    node.InsertChild<TreeFolderNode>(1, "B");
    EXPECT_EQ(folderNames(node), (std::vector<std::string>{"A", "B", "C"}));
    const TreeNode* b = node.GetChildren()[1].get();
    EXPECT_EQ(b->GetParent(), &node);
    // The list leaves out the node itself and keeps the parent's order.
    const std::vector<const TreeNode*> siblings = b->GetSiblings();
    ASSERT_EQ(siblings.size(), 2u);
    EXPECT_EQ(siblings[0], node.GetChildren()[0].get());
    EXPECT_EQ(siblings[1], node.GetChildren()[2].get());

    // Takes a plain pointer and hands back ownership of the same node. From here on the parent no
    // longer keeps it alive.
    std::unique_ptr<TreeNode> released = node.releaseChild(b);
    EXPECT_EQ(released.get(), b);
    EXPECT_EQ(folderNames(node), (std::vector<std::string>{"A", "C"}));

    TreeNode single;
    EXPECT_TRUE(withFolders(single, {"only"}).GetChildren()[0]->GetSiblings().empty());
}

TEST(TreeNodeChildren, ExchangeChildPlacesTheReplacementWithoutTreeRules) {
    Tree tree;
    TreeRangeNode* parent = addRange(tree.GetRoot(), "P");
    setWeight(*parent, "AsKs", 1000);
    TreeRangeNode* a = addRange(*parent, "A");
    addRange(*parent, "B");
    int destroyed = 0;
    // The old child is destroyed with its subtree.
    a->AddChild<CountingNode>(destroyed);
    // The replacement is given a hand that the new parent lacks. It can hold it because it has no
    // parent yet.
    auto replacement = std::make_unique<TreeRangeNode>("R", false, ColorPair{});
    setWeight(*replacement, "2c2d", 1000);
    // Taken before the move, since the unique_ptr is empty afterwards.
    TreeRangeNode* raw = replacement.get();
    parent->ExchangeChild(*a, std::move(replacement));
    EXPECT_EQ(destroyed, 1);
    // The replacement takes over the old child's position, so it stands before B and is not
    // appended.
    EXPECT_EQ(parent->GetChildren()[0].get(), raw);
    EXPECT_EQ(raw->GetParent(), parent);
    // No afterInsertAction: the range was not put through the rules.
    EXPECT_EQ(weightOf(raw->GetRange(), "2c2d"), 1000);
    // Applies the parent's limits after the fact. The parent has no 2c2d, so the weight falls from
    // 1000 to 0. Callers of ExchangeChild have to do this themselves if the rules should hold.
    raw->GetRange().revalidate();
    EXPECT_EQ(weightOf(raw->GetRange(), "2c2d"), 0);
}

// ----- Navigation -----

TEST(TreeNavigation, TopmostRangeNodeStopsAtFoldersAndReferences) {
    Tree tree;
    TreeFolderNode* folder = tree.GetRoot().AddChild<TreeFolderNode>("folder");
    TreeRangeNode* root = addRange(*folder, "player");
    TreeRangeNode* group = addRange(*root, "Color group 1", true);
    TreeRangeNode* sub = addRange(*group, "sub");
    auto* reference = sub->AddChild<TreeRangeInternalReferenceNode>(*sub);
    TreeRangeNode* next = addRange(*reference, "next street");
    EXPECT_EQ(backend::range::getTopmostRangeNode(group), root);
    EXPECT_EQ(backend::range::getTopmostRangeNode(sub), root);
    EXPECT_EQ(backend::range::getTopmostRangeNode(root), root);
    // The parent here is a reference and not a range, so the climb ends at once and the range
    // counts as the top of its own family.
    EXPECT_EQ(backend::range::getTopmostRangeNode(next), next);
    const TreeRangeNode* constGroup = group;
    EXPECT_EQ(backend::range::getTopmostRangeNode(constGroup), root);
}

TEST(TreeNavigation, ForEachRangeNodeVisitsInPreOrderThroughEveryKind) {
    Tree tree;
    TreeRangeNode* a = addRange(tree.GetRoot(), "a");
    TreeRangeNode* a1 = addRange(*a, "a1");
    auto* reference = a1->AddChild<TreeRangeInternalReferenceNode>(*a1);
    addRange(*reference, "r1");
    addRange(*a, "a2");
    addRange(*tree.GetRoot().AddChild<TreeFolderNode>("f"), "f1");
    std::vector<std::string> visited;
    // The cast picks the overload for const nodes. The walk starts with the children, so the given
    // node itself is not visited.
    backend::range::forEachRangeNodeChild(
        static_cast<const TreeNode*>(&tree.GetRoot()),
        [&](const TreeRangeNode* node) { visited.push_back(node->GetName()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "a1", "r1", "a2", "f1"}));

    visited.clear();
    backend::range::forEachRangeNode(
        a1, [&](TreeRangeNode* node) { visited.push_back(node->GetName()); });
    // The start node is included this time and comes first. r1 is visited before a2 because the
    // walk finishes each subtree, references included, before the next sibling.
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "a1", "r1", "a2"}));

    // The empty braces make an empty std::function, which throws when it is called. The start node
    // must have a range below it, or the function would never be called.
    EXPECT_THROW(backend::range::forEachRangeNodeChild(static_cast<TreeNode*>(a), {}),
                 std::bad_function_call);
}

TEST(TreeNavigation, RootsFirstChildMustBeARange) {
    Tree tree;
    // The tree has no child at all here; further down the first child exists but is a folder. Both
    // throw, so callers get a usable pointer or an exception.
    EXPECT_THROW(backend::range::getRootsFirstChildAsRangeNode(tree), std::logic_error);
    tree.GetRoot().AddChild<TreeFolderNode>("folder");
    EXPECT_THROW(backend::range::getRootsFirstChildAsRangeNode(tree), std::logic_error);
    tree.Clear();
    TreeRangeNode* range = addRange(tree.GetRoot(), "single");
    EXPECT_EQ(backend::range::getRootsFirstChildAsRangeNode(tree), range);
    // Without children this returns null instead of throwing, unlike the function above.
    EXPECT_EQ(range->GetFirstChild(), nullptr);
}

TEST(TreeNavigation, ParentRangePercentage) {
    Tree tree;
    TreeFolderNode* folder = tree.GetRoot().AddChild<TreeFolderNode>("folder");
    TreeRangeNode* parent = addRange(*folder, "P");
    TreeRangeNode* child = addRange(*parent, "child");
    EXPECT_EQ(parent->GetParentRangePercentage(), 0.0);  // below a folder
    EXPECT_EQ(child->GetParentRangePercentage(), 0.0);   // empty parent: no division by zero
    setWeight(*parent, "AsKs", 1000);
    setWeight(*parent, "AhKh", 1000);
    setWeight(*child, "AsKs", 1000);
    // The share is the child's combinations over the parent's: one hand out of two gives 0.5.
    // Adding the second hand at weight 500 makes it 1.5 out of 2, which is 0.75.
    EXPECT_DOUBLE_EQ(child->GetParentRangePercentage(), 0.5);
    setWeight(*child, "AhKh", 500);
    EXPECT_DOUBLE_EQ(child->GetParentRangePercentage(), 0.75);
    EXPECT_EQ(parent->GetFirstChild(), child);
    // Below an internal reference the target's range is the parent range.
    auto* reference = child->AddChild<TreeRangeInternalReferenceNode>(*parent);
    TreeRangeNode* next = addRange(*reference, "next");
    setWeight(*next, "AsKs", 1000);
    // Measured against the reference's target with two hands, giving 0.5. Against the range that
    // physically holds the reference, with 1.5 hands, it would be about 0.67.
    EXPECT_DOUBLE_EQ(next->GetParentRangePercentage(), 0.5);
    Tree top;
    EXPECT_EQ(addRange(top.GetRoot(), "top")->GetParentRangePercentage(), 0.0);
}

// ----- Equality -----

TEST(TreeEquality, NotesNamesOrderAndContentsCount) {
    const auto build = [](const std::string& note, bool swapped) {
        Tree tree;
        TreeFolderNode* folder = tree.GetRoot().AddChild<TreeFolderNode>("f");
        folder->SetNote(note);
        TreeRangeNode* x = addRange(*folder, swapped ? "y" : "x");
        TreeRangeNode* y = addRange(*folder, swapped ? "x" : "y");
        // The weight goes to the range named x in both variants, so swapping changes nothing but
        // the order of the two children.
        setWeight(*(swapped ? y : x), "AsKs", 1000);
        return tree;
    };
    EXPECT_TRUE(build("n", false).EqualsResolvingExternalReferences(build("n", false)));
    EXPECT_FALSE(build("n", false).EqualsResolvingExternalReferences(build("m", false)));
    EXPECT_FALSE(build("n", false).EqualsResolvingExternalReferences(build("n", true)));
}

TEST(TreeEquality, RangeFieldsTakePart) {
    const std::vector<std::function<void(TreeRangeNode&)>> changes{
        [](TreeRangeNode& node) { node.ChangeName("other"); },
        [](TreeRangeNode& node) { node.SetNote("note"); },
        [](TreeRangeNode& node) { node.SetExclusive(true); },
        [](TreeRangeNode& node) { node.SetWeightModeEnabled(true); },
        [](TreeRangeNode& node) { node.SetColor(TreeRangeNode::StandardColor); },
        [](TreeRangeNode& node) { setWeight(node, "2c2d", 500); },
    };
    // Each function changes one field of a fresh copy, so a field left out of the comparison shows
    // up as its own failing index. A new field of the range node needs an entry in the list above.
    for (std::size_t k = 0; k < changes.size(); ++k) {
        Tree first;
        addRange(first.GetRoot(), "r");
        Tree second(first);
        EXPECT_TRUE(first.EqualsResolvingExternalReferences(second));
        changes[k](*backend::range::getRootsFirstChildAsRangeNode(second));
        EXPECT_FALSE(first.EqualsResolvingExternalReferences(second)) << "change " << k;
        // Equality is checked from both sides because the two trees are walked together and either
        // one could lead.
        EXPECT_FALSE(second.EqualsResolvingExternalReferences(first)) << "change " << k;
    }
}

TEST(TreeEquality, ExternalReferencesAreResolvedOnEitherSide) {
    Tree pool;
    TreeRangeNode* stored = addRange(pool.GetRoot(), "stored");
    setWeight(*stored, "AsKs", 700);
    addRange(*stored, "child")->SetNote("child note");

    // Holds the same contents as real nodes, without a reference, so equality with the snapshot is
    // only possible if the reference is followed to its target and the target's children.
    Tree plain;
    TreeRangeNode* copy = addRange(plain.GetRoot(), "stored");
    setWeight(*copy, "AsKs", 700);
    addRange(*copy, "child")->SetNote("child note");

    Tree snapshot;
    snapshot.GetRoot().AddChild<TreeRangeExternalReferenceNode>(*stored);
    EXPECT_TRUE(snapshot.EqualsResolvingExternalReferences(plain));
    EXPECT_TRUE(plain.EqualsResolvingExternalReferences(snapshot));
    // The temporary copy holds a reference of its own, so here references have to be resolved on
    // both sides at once.
    EXPECT_TRUE(snapshot.EqualsResolvingExternalReferences(Tree(snapshot)));
    // Only the plain tree changes, 600 against 700, and the weight inside the target must be
    // noticed through the reference.
    setWeight(*copy, "AsKs", 600);
    EXPECT_FALSE(snapshot.EqualsResolvingExternalReferences(plain));
}

TEST(TreeEquality, EqualContentsByKind) {
    using backend::range::treeHelperFunctions::equalContents;
    Tree tree;
    TreeNode& root = tree.GetRoot();
    TreeFolderNode* folder = root.AddChild<TreeFolderNode>("f");
    TreeFolderNode* sameFolder = root.AddChild<TreeFolderNode>("f");
    // Has the same name as the folders, so the kind of node is what makes the comparison with them
    // fail.
    TreeRangeNode* range = addRange(root, "f");
    auto* external = root.AddChild<TreeRangeExternalReferenceNode>(*range);
    TreeRangeNode* deeper = addRange(*range, "d");
    auto* high = range->AddChild<TreeRangeInternalReferenceNode>(*range);
    auto* low = deeper->AddChild<TreeRangeInternalReferenceNode>(*deeper);
    // Two steps below its target, while the reference directly under the range is one step below
    // the same target.
    auto* alsoHigh = deeper->AddChild<TreeRangeInternalReferenceNode>(*range);
    EXPECT_TRUE(equalContents(*folder, *sameFolder));
    EXPECT_FALSE(equalContents(*folder, *range));
    EXPECT_FALSE(equalContents(root, *folder));
    EXPECT_TRUE(equalContents(root, root));
    // An external reference is not equal even to itself here. Callers have to replace it by its
    // target before comparing contents.
    EXPECT_FALSE(equalContents(*external, *external));
    EXPECT_TRUE(equalContents(*high, *alsoHigh));  // targets at the same depth
    // Both references are one step below their targets, yet they differ because the targets lie at
    // different depths. The depth counts, not the distance.
    EXPECT_FALSE(equalContents(*high, *low));
    sameFolder->SetName("g");
    EXPECT_FALSE(equalContents(*folder, *sameFolder));
}

TEST(TreeEquality, RangeNodeOfReferences) {
    using backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode;
    Tree tree;
    TreeRangeNode* range = addRange(tree.GetRoot(), "r");
    auto* internal = range->AddChild<TreeRangeInternalReferenceNode>(*range);
    auto* external = tree.GetRoot().AddChild<TreeRangeExternalReferenceNode>(*range);
    TreeFolderNode* folder = tree.GetRoot().AddChild<TreeFolderNode>("f");
    // The const view selects the overload that also accepts external references. The result is an
    // optional reference, so comparing addresses shows that the node itself is handed out and not
    // a copy.
    const TreeNode& constInternal = *internal;
    EXPECT_EQ(&getRangeNodeOfRangeNodeOrRangeRefNode(constInternal)->get(), range);
    EXPECT_EQ(
        &getRangeNodeOfRangeNodeOrRangeRefNode(static_cast<const TreeNode&>(*external))->get(),
        range);
    EXPECT_EQ(&getRangeNodeOfRangeNodeOrRangeRefNode(static_cast<TreeNode&>(*internal))->get(),
              range);
    EXPECT_EQ(&getRangeNodeOfRangeNodeOrRangeRefNode(static_cast<TreeNode&>(*range))->get(), range);
    // A node that is neither a range nor a reference gives an empty optional, not an exception.
    EXPECT_FALSE(getRangeNodeOfRangeNodeOrRangeRefNode(static_cast<const TreeNode&>(*folder)));
    EXPECT_FALSE(getRangeNodeOfRangeNodeOrRangeRefNode(tree.GetRoot()));
    // An external reference's target belongs to another tree and is not handed out for changes.
    EXPECT_THROW(getRangeNodeOfRangeNodeOrRangeRefNode(static_cast<TreeNode&>(*external)),
                 std::logic_error);
}

}  // namespace

// ----- A node found again, and a range tried in its place -----

// Every node of a tree is found again from its place, also in a copy of the tree's root's
// subtree; a node of another tree is not found.
TEST(NodeInTree, FindsEveryNodeOfItsOwnTreeOnly) {
    Tree tree;
    TreeRangeNode* top = addRange(tree.GetRoot(), "top");
    addRange(*top, "first");
    TreeRangeNode* second = addRange(*top, "second");
    TreeRangeNode* deep = addRange(*second, "deep");
    tree.GetRoot().AddChild<TreeFolderNode>("folder");
    for (const TreeNode* node :
         {static_cast<const TreeNode*>(&tree.GetRoot()), static_cast<const TreeNode*>(top),
          static_cast<const TreeNode*>(deep), static_cast<const TreeNode*>(second)}) {
        EXPECT_EQ(backend::range::nodeInTree(tree, *node), node);
    }
    Tree copy(tree);
    // The copy has an equal node at the same place, but it is a different object. Finding a place
    // is not enough: the node found there must be the one asked for.
    EXPECT_EQ(backend::range::nodeInTree(copy, *deep), nullptr);
    Tree other;
    EXPECT_EQ(backend::range::nodeInTree(other, *top), nullptr);
}

// While the function runs the tree is exactly as the edit itself would leave it (the oracle: the
// same edit made on a copy of the tree): the rules cap the range at its parent, lower the
// exclusive sibling and carry the change into the range below; the function is told the weight
// groups the edit adds. Afterwards every range is as it was, also when the function throws.
TEST(WithRangeEdited, ChecksTheTreeAsTheEditLeavesItAndPutsEveryRangeBack) {
    const auto set = [](HandRange& range, const std::string& text) {
        backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    };
    Tree tree;
    TreeRangeNode* top = addRange(tree.GetRoot(), "top");
    set(top->GetRange(), "[60]AKs[/60]QQ+");
    // The parent's contents are set before those of its children, which are limited by them. The
    // two exclusive ranges together use 30 and 30 of the parent's 60 for AKs.
    TreeRangeNode* first = addRange(*top, "first", true);
    TreeRangeNode* second = addRange(*top, "second", true);
    set(first->GetRange(), "[30]AKs[/30]KK");
    set(second->GetRange(), "[30]AKs[/30]AA");
    TreeRangeNode* below = addRange(*first, "below");
    set(below->GetRange(), "[20]AKs[/20]KK");
    // The walk has a fixed order, so two lists can be compared entry by entry even when they come
    // from different trees.
    const auto textsOf = [](const Tree& of) {
        std::vector<std::string> all;
        backend::range::forEachRangeNodeChild(
            static_cast<const backend::range::TreeNode*>(&of.GetRoot()),
            [&](const TreeRangeNode* node) {
                all.push_back(rangetest::userText(node->GetRange()));
            });
        return all;
    };
    const auto groupsOf = [](const Tree& of) {
        std::int64_t groups = 0;
        backend::range::forEachRangeNodeChild(
            static_cast<const backend::range::TreeNode*>(&of.GetRoot()),
            [&](const TreeRangeNode* node) {
                groups += static_cast<std::int64_t>(node->GetRange().GetUsedWeights().size());
            });
        return groups;
    };
    const std::vector<std::string> before = textsOf(tree);
    const double count = first->GetRange().GetCombinations();

    // The first text asks for 75 on AKs where the parent has 60, and for 22, which the parent
    // lacks. The second asks for 45, which exceeds 60 together with the sibling's 30. The empty
    // text takes away everything the range below depends on.
    for (const std::string tried : {"[75]AKs,22[/75]", "[45]AKs[/45][35]KK[/35]", ""}) {
        SCOPED_TRACE(tried);
        HandRange edit;
        set(edit, tried);
        Tree oracle(tree);
        TreeRangeNode* oracleFirst =
            static_cast<TreeRangeNode*>(backend::range::nodeInTree(oracle, *first));
        ASSERT_EQ(oracleFirst, nullptr);  // a copy holds nodes of its own
        // The copy's node cannot be found through the original, so it is looked up by name, which
        // works because only one range here is called first.
        backend::range::forEachRangeNodeChild(
            static_cast<backend::range::TreeNode*>(&oracle.GetRoot()), [&](TreeRangeNode* node) {
                if (node->GetName() == "first") oracleFirst = node;
            });
        ASSERT_NE(oracleFirst, nullptr);
        oracleFirst->GetRange().SetGroupsInOneRun(edit);
        const std::vector<std::string> expected = textsOf(oracle);
        // Without a visible change the comparisons below would hold even if the edit were never
        // applied.
        ASSERT_NE(expected, before);
        // A starting value far from any difference in groups that this small tree can show, so the
        // check below fails if the function is never called.
        std::int64_t told = -1000;
        // The function's result is passed on as the return value. It reads the original tree while
        // the edit is in place, so the texts must be taken inside the function and not afterwards.
        const std::vector<std::string> seen =
            backend::range::withRangeEdited(*first, edit, [&](std::int64_t grown) {
                told = grown;
                return textsOf(tree);
            });
        EXPECT_EQ(seen, expected);
        // By now the original tree is restored, so its count is the one from before the edit, and
        // the difference is what the edit adds. It is negative if groups disappear.
        EXPECT_EQ(told, groupsOf(oracle) - groupsOf(tree));
        EXPECT_EQ(textsOf(tree), before);
        // The combination count is checked separately, since it has to return to its old value
        // along with the text.
        EXPECT_DOUBLE_EQ(first->GetRange().GetCombinations(), count);
    }

    HandRange tried;
    set(tried, "[75]AKs,22[/75]");
    // The edit is made at the top range here, so putting things back has to cover the three ranges
    // below it as well. The lambda needs its return type spelled out because a body that only
    // throws would otherwise be deduced as void.
    EXPECT_THROW(
        backend::range::withRangeEdited(
            *top, tried, [](std::int64_t) -> int { throw std::runtime_error("check failed"); }),
        std::runtime_error);
    EXPECT_EQ(textsOf(tree), before);
}
