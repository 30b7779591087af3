// Single-range trees, tree numbers, the order of trees and the engine's input from range nodes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeBuilder.h"
#include "backend/range/tree/treeCharacteristics.h"
#include "backend/range/tree/treeComparators.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "treeTestHelpers.h"

namespace {

using backend::range::ColorPair;
using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeRangeExternalReferenceNode;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;
using backend::range::treeCharacteristics::retrieveNumbers;
using backend::range::treeCharacteristics::TreeNumbers;
using backend::range::treeComparators::compareNodesResolvingExternalReferences;
using treetest::addRange;
using treetest::setWeight;
using treetest::weightOf;

// Compares from the roots down, so a note on the root itself takes part. The result is -1, 0 or 1.
int compareTrees(const Tree& a, const Tree& b) {
    return compareNodesResolvingExternalReferences(a.GetRoot(), b.GetRoot());
}

TEST(TreeBuilder, SingleRangeTree) {
    const auto tree = backend::range::treeBuilder::buildSingleRangeTree("scenario", "AA,KK", false);
    // The next line takes the root's first child as a range node, so the test must not go on
    // without exactly one child.
    ASSERT_EQ(tree->GetRoot().GetChildren().size(), 1u);
    const TreeRangeNode* node = backend::range::getRootsFirstChildAsRangeNode(*tree);
    EXPECT_EQ(node->GetName(), "scenario");
    EXPECT_FALSE(node->IsExclusive());
    EXPECT_EQ(node->GetColor(), TreeRangeNode::StandardColor);
    EXPECT_EQ(node->GetColor(), (ColorPair{255, 225, 72, 255, 202, 0, true}));
    // Each pair stands for 6 combinations, so AA and KK at full weight make 12.
    EXPECT_DOUBLE_EQ(node->GetRange().GetCombinations(), 12.0);
    // Weights are counted in thousandths, so 1000 is full weight.
    EXPECT_EQ(weightOf(node->GetRange(), "AsAc"), 1000);
    EXPECT_EQ(weightOf(node->GetRange(), "KdKh"), 1000);
    EXPECT_TRUE(backend::range::treeBuilder::buildSingleRangeTree("x", "KK", true)
                    ->GetRoot()
                    .GetChildren()
                    .size() == 1);
}

TEST(TreeCharacteristics, Numbers) {
    EXPECT_EQ(retrieveNumbers(Tree()), (TreeNumbers{0, 0, 0}));

    Tree personal;
    TreeRangeNode* range = addRange(*personal.GetRoot().AddChild<TreeFolderNode>("f"), "r");
    addRange(*range, "g1");
    addRange(*range, "g2");
    // The three numbers are the ranges below another range, the ranges that start a family, and
    // the folders. Here those are g1 and g2, then r, then f.
    EXPECT_EQ(retrieveNumbers(personal), (TreeNumbers{2, 1, 1}));

    // A player's tree: one root range with three colour groups.
    Tree player;
    TreeRangeNode* opening = addRange(player.GetRoot(), "Player 1 opening range");
    for (int k = 1; k <= 3; ++k) addRange(*opening, "Color group " + std::to_string(k), true);
    EXPECT_EQ(retrieveNumbers(player), (TreeNumbers{3, 1, 0}));

    // A range below an internal reference counts as a range; an external reference as its target.
    auto* reference = opening->AddChild<TreeRangeInternalReferenceNode>(*opening);
    addRange(*reference, "next street");
    Tree snapshot;
    // The reference only points at a range of the other tree. The snapshot is declared after
    // player and so is destroyed before it, which keeps the target alive for as long as the
    // reference exists.
    snapshot.GetRoot().AddChild<TreeRangeExternalReferenceNode>(*opening);
    // The range below the reference raises the second number from 1 to 2 and leaves the first at
    // 3: it starts a family of its own, although it lies inside the opening range. The reference
    // itself is not counted.
    EXPECT_EQ(retrieveNumbers(player), (TreeNumbers{3, 2, 0}));
    EXPECT_EQ(retrieveNumbers(snapshot), retrieveNumbers(player));
}

TEST(TreeComparators, EqualTreesCompareZero) {
    Tree tree;
    TreeRangeNode* range = addRange(tree.GetRoot(), "r");
    setWeight(*range, "AsKs", 500);
    addRange(*range, "child")->SetNote("n");
    range->AddChild<TreeRangeInternalReferenceNode>(*range);
    // The copy has its own nodes, and its internal reference points into the copy. A result of 0
    // therefore shows that contents and positions are compared, not addresses.
    const Tree copy(tree);
    EXPECT_EQ(compareTrees(tree, tree), 0);
    EXPECT_EQ(compareTrees(tree, copy), 0);
    EXPECT_TRUE(tree.EqualsResolvingExternalReferences(copy));
}

// Pairs of trees where the first orders before the second.
struct OrderCase {
    // Used as the suffix of the generated test's name, so it has to be unique among the cases and
    // made of letters and digits.
    std::string name;
    // Both builders receive an empty tree and fill it in place. They run inside the test, so cases
    // share no nodes.
    std::function<void(Tree&)> first;
    std::function<void(Tree&)> second;
};

// GoogleTest prints a parameter through this operator and would otherwise dump its bytes. It has
// to stay in the same namespace as OrderCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& stream, const OrderCase& c) {
    return stream << c.name;
}

class TreeOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TreeOrder, FirstOrdersBeforeSecond) {
    Tree first;
    Tree second;
    GetParam().first(first);
    GetParam().second(second);
    // Exact values are expected, not merely signs, and both directions are checked, so a
    // comparator that answers -1 either way would fail.
    EXPECT_EQ(compareTrees(first, second), -1);
    EXPECT_EQ(compareTrees(second, first), 1);
    EXPECT_FALSE(first.EqualsResolvingExternalReferences(second));
}

void rangeWithColor(Tree& tree, ColorPair color) {
    addRange(tree.GetRoot(), "r")->SetColor(color);
}

// Several cases set two rules against each other to pin down which is applied first.
// ShorterFolderName puts z before ab, so length decides before letters. ChildrenAfterOwnContents
// has children b and a in the opposite order to their parents r and s, so the parents' names
// decide. A new comparison step needs a case like these to fix its place in the order.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeOrder,
    ::testing::Values(
        OrderCase{"FewerChildren", [](Tree& t) { t.GetRoot().AddChild<TreeFolderNode>("a"); },
                  [](Tree& t) {
                      t.GetRoot().AddChild<TreeFolderNode>("a");
                      // The first child is the same in both trees, so only the number of children
                      // can decide.
                      t.GetRoot().AddChild<TreeFolderNode>("a");
                  }},
        OrderCase{"FolderBeforeRange", [](Tree& t) { t.GetRoot().AddChild<TreeFolderNode>("a"); },
                  [](Tree& t) { addRange(t.GetRoot(), "a"); }},
        OrderCase{"ShorterFolderName", [](Tree& t) { t.GetRoot().AddChild<TreeFolderNode>("z"); },
                  [](Tree& t) { t.GetRoot().AddChild<TreeFolderNode>("ab"); }},
        OrderCase{"NoteOrder", [](Tree& t) { t.GetRoot().SetNote("ab"); },
                  [](Tree& t) { t.GetRoot().SetNote("b"); }},
        OrderCase{"NotePrefix", [](Tree& t) { t.GetRoot().SetNote("a"); },
                  [](Tree& t) { t.GetRoot().SetNote("ab"); }},
        OrderCase{"RangeNameCharacters", [](Tree& t) { addRange(t.GetRoot(), "ab"); },
                  [](Tree& t) { addRange(t.GetRoot(), "ac"); }},
        OrderCase{"ExclusiveFirst", [](Tree& t) { addRange(t.GetRoot(), "r", true); },
                  [](Tree& t) { addRange(t.GetRoot(), "r", false); }},
        OrderCase{"WeightModeFirst",
                  [](Tree& t) { addRange(t.GetRoot(), "r")->SetWeightModeEnabled(true); },
                  [](Tree& t) { addRange(t.GetRoot(), "r"); }},
        OrderCase{"NoColorFirst",
                  [](Tree& t) {
                      // White without colour against black with colour: going by the components
                      // the second would come first, so the flag has to be compared before them.
                      rangeWithColor(t, ColorPair{255, 255, 255, 255, 255, 255, false});
                  },
                  [](Tree& t) {
                      rangeWithColor(t, ColorPair{0, 0, 0, 0, 0, 0, true});
                  }},
        OrderCase{"SmallerFromBlue",
                  [](Tree& t) {
                      rangeWithColor(t, ColorPair{9, 0, 1, 0, 0, 0, true});
                  },
                  [](Tree& t) {
                      rangeWithColor(t, ColorPair{9, 0, 2, 0, 0, 0, true});
                  }},
        // From blue is compared before from green.
        OrderCase{"FromBlueBeforeFromGreen",
                  [](Tree& t) {
                      // Green alone would put this tree second, 200 against 0. Blue, 1 against 2,
                      // puts it first.
                      rangeWithColor(t, ColorPair{9, 200, 1, 0, 0, 0, true});
                  },
                  [](Tree& t) {
                      rangeWithColor(t, ColorPair{9, 0, 2, 0, 0, 0, true});
                  }},
        OrderCase{"RangeContents", [](Tree& t) { addRange(t.GetRoot(), "r"); },
                  [](Tree& t) { setWeight(*addRange(t.GetRoot(), "r"), "AsKs", 500); }},
        OrderCase{"ChildrenDecideLast",
                  [](Tree& t) { t.GetRoot().AddChild<TreeFolderNode>("f")->SetNote("a"); },
                  [](Tree& t) { t.GetRoot().AddChild<TreeFolderNode>("f")->SetNote("b"); }},
        OrderCase{"ChildrenAfterOwnContents",
                  [](Tree& t) { addRange(*addRange(t.GetRoot(), "r"), "b"); },
                  [](Tree& t) { addRange(*addRange(t.GetRoot(), "s"), "a"); }}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(TreeComparators, InternalReferencesByPositionsUpwardsThenTargets) {
    Tree tree;
    TreeRangeNode* r = addRange(tree.GetRoot(), "r");
    Tree sTree;
    TreeRangeNode* s = addRange(sTree.GetRoot(), "s");
    // Both references have the same parent and the same target, so their positions 0 and 1 among
    // the children are all that tells them apart.
    const TreeNode* first = r->AddChild<TreeRangeInternalReferenceNode>(*r);
    const TreeNode* second = r->AddChild<TreeRangeInternalReferenceNode>(*r);
    // Sits at position 0 below a range at position 0, exactly like the first reference, but in
    // another tree and with a different target.
    const TreeNode* underS = s->AddChild<TreeRangeInternalReferenceNode>(*s);
    EXPECT_EQ(compareNodesResolvingExternalReferences(*first, *second), -1);
    EXPECT_EQ(compareNodesResolvingExternalReferences(*second, *first), 1);
    // Same positions all the way up: the targets' contents decide ("r" before "s").
    EXPECT_EQ(compareNodesResolvingExternalReferences(*first, *underS), -1);
    EXPECT_EQ(compareNodesResolvingExternalReferences(*first, *first), 0);

    // Same positions as far as both go: the reference that runs out of ancestors first orders
    // after the other.
    Tree shallowTree;
    TreeRangeNode* t = addRange(shallowTree.GetRoot(), "t");
    const TreeNode* shallow = t->AddChild<TreeRangeInternalReferenceNode>(*t);
    Tree deepTree;
    TreeRangeNode* b = addRange(*addRange(deepTree.GetRoot(), "a"), "b");
    const TreeNode* deep = b->AddChild<TreeRangeInternalReferenceNode>(*b);
    // Going up, the shallow reference has positions 0, 0 and the deep one 0, 0, 0. They agree
    // until the shallow one has no ancestor left, and that makes it the later one.
    EXPECT_EQ(compareNodesResolvingExternalReferences(*shallow, *deep), 1);
    EXPECT_EQ(compareNodesResolvingExternalReferences(*deep, *shallow), -1);
}

TEST(TreeComparators, SameLengthFolderNamesAreNotToldApart) {
    Tree first;
    Tree second;
    first.GetRoot().AddChild<TreeFolderNode>("ab");
    second.GetRoot().AddChild<TreeFolderNode>("cd");
    // A result of 0 does not mean the trees are equal. Use EqualsResolvingExternalReferences for
    // that, and do not treat trees as duplicates because they compare as 0.
    EXPECT_EQ(compareTrees(first, second), 0);
    EXPECT_FALSE(first.EqualsResolvingExternalReferences(second));
}

TEST(TreeComparators, ExternalReferenceComparesAsItsTarget) {
    Tree pool;
    TreeRangeNode* stored = addRange(pool.GetRoot(), "stored");
    setWeight(*stored, "AsKs", 500);
    Tree smaller;
    addRange(smaller.GetRoot(), "stored");
    Tree snapshot;
    const TreeNode* reference =
        snapshot.GetRoot().AddChild<TreeRangeExternalReferenceNode>(*stored);
    // One tree equals the target and the other differs from it, so both a zero and a non-zero
    // result must be the same through the reference as they are directly.
    for (const Tree* other : {&pool, &smaller}) {
        EXPECT_EQ(
            compareNodesResolvingExternalReferences(*reference, *other->GetRoot().GetChildren()[0]),
            compareNodesResolvingExternalReferences(*stored, *other->GetRoot().GetChildren()[0]));
        EXPECT_EQ(compareTrees(snapshot, *other), compareTrees(pool, *other));
    }
    EXPECT_EQ(compareTrees(snapshot, pool), 0);
    // The names match and the smaller tree's range is empty, so the range contents decide, and the
    // empty range comes first.
    EXPECT_EQ(compareTrees(snapshot, smaller), 1);
}

TEST(TreeHelperFunctions, ConvertRangeNodesToWeightedRanges) {
    using backend::range::treeHelperFunctions::convertRangeNodesToWeightedRanges;
    EXPECT_TRUE(convertRangeNodesToWeightedRanges({}).empty());

    Tree tree;
    TreeRangeNode* node = addRange(tree.GetRoot(), "r");
    // The text gives percentages, so these two groups are stored with weights 1000 and 500.
    backend::range::HandRangeStringManipulator(node->GetRange())
        .SetRangeByUserString("[100]AKs[/100][50]QQ[/50]");
    TreeRangeNode* empty = addRange(tree.GetRoot(), "e");
    const auto ranges = convertRangeNodesToWeightedRanges({node, empty});
    ASSERT_EQ(ranges.size(), 2u);
    // One record per weight group, in the group container's order.
    const std::vector<int> weights = node->GetRange().GetUsedWeights();
    // Both sizes are asserted before the loop because it indexes the two vectors with the same k.
    ASSERT_EQ(ranges[0].size(), weights.size());
    ASSERT_EQ(weights.size(), 2u);
    for (std::size_t k = 0; k < weights.size(); ++k) {
        EXPECT_EQ(ranges[0][k].weight, weights[k]);
        EXPECT_EQ(ranges[0][k].hands, weights[k] == 1000 ? "AKs" : "QQ");
    }
    // An empty range still yields one record, at full weight and without hands, so each input
    // range keeps a non-empty entry at its own index.
    ASSERT_EQ(ranges[1].size(), 1u);
    EXPECT_EQ(ranges[1][0].weight, 1000.0);
    EXPECT_EQ(ranges[1][0].hands, "");
    // A null pointer anywhere in the list is refused as a whole, even after a valid node.
    EXPECT_THROW(convertRangeNodesToWeightedRanges({node, nullptr}), std::invalid_argument);
}

}  // namespace
