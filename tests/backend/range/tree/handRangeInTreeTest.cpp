// The tree rules of ranges inside a range tree: cap by the parent, exclusive siblings,
// propagation down the tree.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "treeTestHelpers.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringManipulator;
using backend::range::Tree;
using backend::range::TreeNode;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;
using treetest::addRange;
using treetest::combination;
using treetest::setWeight;
using treetest::weightOf;

const std::string kHand = "AsKs";

// One step of a worked example, on the parent P (child -1) or on child k.
struct Step {
    enum Kind { Set, Remove, Inverse };
    int child;
    Kind kind;
    int weight;
};

struct ExampleChild {
    std::string name;
    bool exclusive;
    std::optional<int> weight;  // initial weight of AsKs, none when not held
};

struct WorkedExample {
    std::string name;
    std::optional<int> parentWeight;
    std::vector<ExampleChild> children;
    std::vector<Step> steps;
    std::vector<int> expected;  // AsKs weight of each child afterwards, 0 when not held
};

std::ostream& operator<<(std::ostream& stream, const WorkedExample& example) {
    return stream << example.name;
}

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamples, GiveTheTabledWeights) {
    const WorkedExample& example = GetParam();
    Tree tree;
    TreeRangeNode* parent = addRange(tree.GetRoot(), "P");
    if (example.parentWeight) setWeight(*parent, kHand, *example.parentWeight);
    std::vector<TreeRangeNode*> children;
    // The starting weights are set before the exclusive flags, which change no weights.
    for (const ExampleChild& child : example.children) {
        children.push_back(addRange(*parent, child.name));
        if (child.weight) setWeight(*children.back(), kHand, *child.weight);
    }
    for (std::size_t k = 0; k < children.size(); ++k) {
        children[k]->SetExclusive(example.children[k].exclusive);
    }
    const auto c = combination(kHand);
    for (const Step& step : example.steps) {
        TreeRangeNode* node = step.child < 0 ? parent : children[step.child];
        switch (step.kind) {
            case Step::Set:
                node->GetRange().AddSuits(c.index, c.suits, step.weight);
                break;
            case Step::Remove:
                node->GetRange().RemoveSuits(c.index, c.suits, step.weight);
                break;
            case Step::Inverse:
                node->GetRange().inverseSuits(c.index, c.suits, step.weight);
                break;
        }
    }
    std::vector<int> actual;
    for (const TreeRangeNode* child : children)
        actual.push_back(weightOf(child->GetRange(), kHand));
    EXPECT_EQ(actual, example.expected);
}

// P is a range node below the root; A, B, C, S its children; weights of AsKs in thousandths.
INSTANTIATE_TEST_SUITE_P(
    TreeRules, WorkedExamples,
    ::testing::Values(
        WorkedExample{"ExclusiveRaiseLowersSibling",
                      1000,
                      {{"A", true, std::nullopt}, {"S", true, 600}},
                      {{0, Step::Set, 700}},
                      {700, 300}},
        WorkedExample{"NonExclusiveRaiseLeavesSibling",
                      1000,
                      {{"A", false, std::nullopt}, {"S", true, 600}},
                      {{0, Step::Set, 700}},
                      {700, 600}},
        WorkedExample{
            "RaiseCappedByParent", 500, {{"A", false, std::nullopt}}, {{0, Step::Set, 800}}, {500}},
        WorkedExample{"CannotAddWhatParentLacks",
                      std::nullopt,
                      {{"A", false, std::nullopt}},
                      {{0, Step::Set, 800}},
                      {0}},
        WorkedExample{"ParentHalvedScalesChildren",
                      1000,
                      {{"A", true, 600}, {"B", true, 400}},
                      {{-1, Step::Set, 500}},
                      {300, 200}},
        WorkedExample{"ParentRestoredScalesBack",
                      1000,
                      {{"A", true, 600}, {"B", true, 400}},
                      {{-1, Step::Set, 500}, {-1, Step::Set, 1000}},
                      {600, 400}},
        WorkedExample{"RemainderOfThirdGoesToFirstChild",
                      1000,
                      {{"A", true, 600}, {"B", true, 400}},
                      {{-1, Step::Set, 333}},
                      {200, 133}},
        WorkedExample{"RemainderHandedOutInChildOrder",
                      1000,
                      {{"A", true, 333}, {"B", true, 333}, {"C", true, 334}},
                      {{-1, Step::Set, 500}},
                      {167, 166, 167}},
        WorkedExample{"OrderBCAFirstComeFirstServed",
                      1000,
                      {{"B", true, 500}, {"C", true, 400}, {"A", true, std::nullopt}},
                      {{2, Step::Set, 900}},
                      {100, 0, 500}},
        WorkedExample{"OrderABCFirstComeFirstServed",
                      1000,
                      {{"A", true, std::nullopt}, {"B", true, 500}, {"C", true, 400}},
                      {{0, Step::Set, 900}},
                      {900, 100, 0}},
        WorkedExample{"RemovalFromParentReachesChildren",
                      1000,
                      {{"A", true, 200}, {"B", true, 300}, {"C", false, 1000}},
                      {{-1, Step::Remove, 1000}},
                      {0, 0, 0}},
        WorkedExample{"ParentSetToZeroRemovesFromChildren",
                      1000,
                      {{"A", true, 200}, {"B", true, 300}, {"C", false, 1000}},
                      {{-1, Step::Set, 0}},
                      {0, 0, 0}},
        WorkedExample{"InverseWithinParentWeight",
                      800,
                      {{"A", false, 300}},
                      {{0, Step::Inverse, 300}},
                      {500}},
        // Children that do not share the parent's weight exactly are only scaled: two children
        // at 1000 end at the parent's 500, not at 750 each.
        WorkedExample{"OverlappingChildrenNeverAboveParent",
                      1000,
                      {{"A", false, 1000}, {"B", false, 1000}},
                      {{-1, Step::Set, 500}},
                      {500, 500}},
        WorkedExample{
            "LoneChildOnlyScaled", 1000, {{"A", true, 400}}, {{-1, Step::Set, 500}}, {200}},
        WorkedExample{"LoweringDoesNotConsultParent",
                      1000,
                      {{"A", true, 700}, {"B", true, 300}},
                      {{0, Step::Set, 200}},
                      {200, 300}}),
    [](const ::testing::TestParamInfo<WorkedExample>& info) { return info.param.name; });

// ----- Propagation through several levels and internal references -----

class Family : public ::testing::Test {
protected:
    void SetUp() override {
        p = addRange(tree.GetRoot(), "P");
        setWeight(*p, kHand, 1000);
        a = addRange(*p, "A", true);
        b = addRange(*p, "B", true);
        setWeight(*a, kHand, 600);
        setWeight(*b, kHand, 400);
        grandchild = addRange(*a, "A1");
        setWeight(*grandchild, kHand, 600);
    }

    Tree tree;
    TreeRangeNode* p = nullptr;
    TreeRangeNode* a = nullptr;
    TreeRangeNode* b = nullptr;
    TreeRangeNode* grandchild = nullptr;
};

TEST_F(Family, ParentChangeRescalesEveryLevelAndTheCounts) {
    EXPECT_DOUBLE_EQ(a->GetRange().GetCombinations(), 0.6);
    setWeight(*p, kHand, 500);
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 300);
    EXPECT_EQ(weightOf(b->GetRange(), kHand), 200);
    EXPECT_EQ(weightOf(grandchild->GetRange(), kHand), 300);
    // The cached counts follow the propagated weights.
    EXPECT_DOUBLE_EQ(a->GetRange().GetCombinations(), 0.3);
    EXPECT_DOUBLE_EQ(b->GetRange().GetCombinations(), 0.2);
    EXPECT_DOUBLE_EQ(grandchild->GetRange().GetCombinations(), 0.3);
}

TEST_F(Family, RemovalReachesEveryLevel) {
    const auto c = combination(kHand);
    p->GetRange().RemoveAllWeightSuits(c.index);
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 0);
    EXPECT_EQ(weightOf(grandchild->GetRange(), kHand), 0);
    EXPECT_DOUBLE_EQ(grandchild->GetRange().GetCombinations(), 0.0);
}

TEST_F(Family, ClearEmptiesTheSubtree) {
    setWeight(*p, "AhAd", 1000);
    setWeight(*a, "AhAd", 1000);
    a->GetRange().Clear();
    EXPECT_TRUE(a->GetRange().IsEmpty());
    EXPECT_TRUE(grandchild->GetRange().IsEmpty());
    EXPECT_FALSE(b->GetRange().IsEmpty());
    EXPECT_EQ(weightOf(p->GetRange(), kHand), 1000);
}

TEST_F(Family, ClearWithWeightEmptiesThatGroupBelowAndWhatTheParentLost) {
    // P holds QdQc at 500; A holds it at 300 (a group P does not have) and JdJc at 500.
    setWeight(*p, "QdQc", 500);
    setWeight(*p, "JdJc", 1000);
    setWeight(*a, "QdQc", 300);
    setWeight(*a, "JdJc", 500);
    p->GetRange().Clear(500);
    EXPECT_EQ(weightOf(p->GetRange(), "QdQc"), 0);
    EXPECT_TRUE(p->GetRange().WeightGroupExisting(500));
    // Group 500 is emptied below as well ...
    EXPECT_EQ(weightOf(a->GetRange(), "JdJc"), 0);
    // ... and nothing below keeps what P lost, at whatever weight.
    EXPECT_EQ(weightOf(a->GetRange(), "QdQc"), 0);
    EXPECT_EQ(weightOf(p->GetRange(), kHand), 1000);
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 600);
}

TEST_F(Family, InverseOfChildIsItsComplementWithinParent) {
    HandRangeStringManipulator(p->GetRange()).SetRangeByUserString("[100]AA[/100][50]QQ[/50]");
    a->GetRange().Clear();
    setWeight(*a, "QdQc", 200);
    setWeight(*a, "AdAh", 1000);
    a->GetRange().Inverse();
    // Each combination's new weight is its parent weight minus the old one; unheld ones come in at
    // the parent's weight; nothing outside the parent.
    EXPECT_EQ(weightOf(a->GetRange(), "QdQc"), 300);
    EXPECT_EQ(weightOf(a->GetRange(), "QhQs"), 500);
    EXPECT_EQ(weightOf(a->GetRange(), "AdAh"), 0);
    EXPECT_EQ(weightOf(a->GetRange(), "AsAc"), 1000);
    EXPECT_EQ(weightOf(a->GetRange(), "KdKh"), 0);
    EXPECT_DOUBLE_EQ(a->GetRange().GetCombinations(), 0.3 + 5 * 0.5 + 5);
}

TEST_F(Family, AssigningARangeAppliesTheRulesAndKeepsTheNode) {
    HandRange plain;
    HandRangeStringManipulator(plain).SetRangeByUserString("AA,AKs");
    b->GetRange() = plain;  // P holds only AsKs: the rest is capped away
    EXPECT_EQ(&b->GetRange().GetOwner(), b);
    EXPECT_EQ(weightOf(b->GetRange(), kHand), 1000);
    EXPECT_EQ(weightOf(b->GetRange(), "AhAd"), 0);
    EXPECT_DOUBLE_EQ(b->GetRange().GetCombinations(), 1.0);
    // B is exclusive: it took AsKs from A (and A's child) first come, first served.
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 0);
    EXPECT_EQ(weightOf(grandchild->GetRange(), kHand), 0);

    // Range-to-range assignment also goes through the rules and keeps each range's node.
    a->GetRange() = b->GetRange();
    EXPECT_EQ(&a->GetRange().GetOwner(), a);
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 1000);
    EXPECT_EQ(weightOf(b->GetRange(), kHand), 0);
}

TEST_F(Family, SeveralWeightGroupsFirstEmptyTheSubtree) {
    HandRange plain;
    HandRangeStringManipulator(plain).SetRangeByUserString("[40]AsKs[/40]");
    a->GetRange() = plain;
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 400);
    // The child range was emptied before the groups were written.
    EXPECT_EQ(weightOf(grandchild->GetRange(), kHand), 0);
}

TEST_F(Family, InsertedRangeIsCappedAndLowersExclusiveSiblings) {
    auto node = std::make_unique<TreeRangeNode>("C", true, backend::range::ColorPair{});
    setWeight(*node, kHand, 1000);  // detached: no rule limits it yet
    setWeight(*node, "2c2d", 1000);
    p->AddChildNode(std::move(node));
    const TreeRangeNode& c = static_cast<const TreeRangeNode&>(*p->GetChildren().back());
    EXPECT_EQ(weightOf(c.GetRange(), "2c2d"), 0);  // P does not hold it
    // C takes AsKs at 1000 and lowers A to 0; A, lowered, lowers its own later siblings from a
    // budget of 1000 in its order B, C: C to 600. Back in C's turn B gets what is left, nothing.
    EXPECT_EQ(weightOf(c.GetRange(), kHand), 600);
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 0);
    EXPECT_EQ(weightOf(b->GetRange(), kHand), 0);
    EXPECT_EQ(weightOf(grandchild->GetRange(), kHand), 0);
}

TEST(TreeRulesInsertion, ARangeWrittenPastTheRulesIsPutRightWhenInserted) {
    // Its groups are open to writing: a combination at weight 0 or in two groups at once.
    struct Case {
        const char* name;
        std::vector<int> weights;
        int groupsAfter;
    };
    const Case cases[] = {{"weight 0", {0}, 0},
                          {"two groups", {1000, 500}, 1},
                          {"two groups, lower first", {500, 1000}, 1},
                          {"one group", {700}, 1}};
    const auto c = combination(kHand);
    for (const Case& test : cases) {
        Tree tree;
        auto node = std::make_unique<TreeRangeNode>("R", true, backend::range::ColorPair{});
        setWeight(*node, "2c2d", 1000);
        for (const int weight : test.weights) {
            (*node->GetRange().handGroup(weight))[c.index].suits.suits |= c.suits;
        }
        const auto& inserted =
            static_cast<const TreeRangeNode&>(*tree.GetRoot().AddChildNode(std::move(node)));
        int groups = 0;
        for (const int weight : inserted.GetRange().GetUsedWeights()) {
            if (((*inserted.GetRange().GetHands(weight))[c.index].suits.suits & c.suits) != 0) {
                ++groups;
                EXPECT_GT(weight, 0) << test.name;
            }
        }
        EXPECT_EQ(groups, test.groupsAfter) << test.name;
        EXPECT_EQ(weightOf(inserted.GetRange(), "2c2d"), 1000) << test.name;
    }
}

TEST_F(Family, MovedRangeWithChildrenIsRescaledUnderItsNewParent) {
    TreeRangeNode* small = addRange(tree.GetRoot(), "Small");
    setWeight(*small, kHand, 250);
    std::unique_ptr<TreeNode> moved = p->releaseChild(a);
    small->AddChildNode(std::move(moved));
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 250);
    // The child of the moved range does not end above it: 600 of 600 becomes 250.
    EXPECT_EQ(weightOf(grandchild->GetRange(), kHand), 250);
}

TEST(TreeRulesReferences, RangesBelowAnInternalReferenceFollowItsTarget) {
    Tree tree;
    TreeRangeNode* p = addRange(tree.GetRoot(), "P");
    setWeight(*p, kHand, 1000);
    auto* reference = p->AddChild<TreeRangeInternalReferenceNode>(*p);
    TreeRangeNode* x = addRange(*reference, "X", true);
    TreeRangeNode* y = addRange(*reference, "Y", true);
    setWeight(*x, kHand, 600);
    setWeight(*y, kHand, 400);
    // X cannot exceed P's weight.
    setWeight(*p, kHand, 700);
    setWeight(*x, kHand, 1000);
    EXPECT_EQ(weightOf(x->GetRange(), kHand), 700);
    // Exclusive siblings below the reference share P's weight.
    EXPECT_EQ(weightOf(y->GetRange(), kHand), 0);
    setWeight(*x, kHand, 600);
    setWeight(*y, kHand, 100);
    setWeight(*p, kHand, 1000);
    setWeight(*p, kHand, 500);
    EXPECT_EQ(weightOf(x->GetRange(), kHand), 428);  // 600 -> 857 -> 428, no remainder pass
    setWeight(*x, kHand, 300);
    setWeight(*p, kHand, 1000);
    EXPECT_EQ(weightOf(x->GetRange(), kHand), 600);
}

TEST(TreeRulesReferences, AReferenceSiblingCountsButIsNotLowered) {
    Tree tree;
    TreeRangeNode* p = addRange(tree.GetRoot(), "P");
    setWeight(*p, kHand, 1000);
    TreeRangeNode* a = addRange(*p, "A", true);
    TreeRangeNode* b = addRange(*p, "B", true);
    setWeight(*a, kHand, 300);
    setWeight(*b, kHand, 300);
    // An external reference to a range holding AsKs at 500 sits between A and B.
    Tree pool;
    TreeRangeNode* stored = addRange(pool.GetRoot(), "stored");
    setWeight(*stored, kHand, 500);
    p->InsertChild<backend::range::TreeRangeExternalReferenceNode>(1, *stored);
    setWeight(*a, kHand, 400);
    EXPECT_EQ(weightOf(stored->GetRange(), kHand), 500);
    // Budget 600, the reference takes 500, B keeps 100.
    EXPECT_EQ(weightOf(b->GetRange(), kHand), 100);
}

// A folder (which no editor puts below a range, but a file may) holds no combination: the rule
// passes it over as it passes over a range that does not hold the combination.
TEST(TreeRulesFailures, AFolderBesideAnExclusiveRangeIsPassedOver) {
    Tree tree;
    TreeRangeNode* p = addRange(tree.GetRoot(), "P");
    setWeight(*p, kHand, 1000);
    p->AddChild<backend::range::TreeFolderNode>("first");
    TreeRangeNode* a = addRange(*p, "A", true);
    p->AddChild<backend::range::TreeFolderNode>("between");
    TreeRangeNode* s = addRange(*p, "S", true);
    setWeight(*s, kHand, 600);
    const auto c = combination(kHand);
    EXPECT_NO_THROW(a->GetRange().AddSuits(c.index, c.suits, 700));
    // As without the folders: A 700, S 300.
    EXPECT_EQ(weightOf(a->GetRange(), kHand), 700);
    EXPECT_EQ(weightOf(s->GetRange(), kHand), 300);
}

TEST(TreeRulesFailures, TopLevelRangesAreCappedAtFullWeightAndIgnoreBadIndices) {
    Tree tree;
    TreeRangeNode* p = addRange(tree.GetRoot(), "P");
    setWeight(*p, kHand, 1500);
    EXPECT_EQ(weightOf(p->GetRange(), kHand), 1000);
    setWeight(*p, kHand, -20);  // a negative weight removes
    EXPECT_EQ(weightOf(p->GetRange(), kHand), 0);
    p->GetRange().AddSuits(400, 1, 1000);
    p->GetRange().RemoveSuits(-1, 1, 1000);
    EXPECT_TRUE(p->GetRange().IsEmpty());
}

}  // namespace
