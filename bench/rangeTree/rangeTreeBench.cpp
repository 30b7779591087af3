// One whole-class edit (all combinations of a class set to a weight) in range trees, as painting a
// hand-matrix cell does: in a global player's tree and in a tree of 200 range nodes four levels
// deep. Each iteration toggles the class between two weights, so every edit changes weights and
// runs the tree rules (cap, exclusive siblings, propagation down the tree).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backend/range/element.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"

namespace {

using backend::range::ColorPair;
using backend::range::Element;
using backend::range::HandRangeStringManipulator;
using backend::range::Tree;
using backend::range::TreeNode;
using backend::range::TreeRangeNode;

// A2s+ and A2o+ bring in AKs and AKo, the two classes edited below, so both are in the text every
// node is filled from.
constexpr const char* kWide = "22+,A2s+,K2s+,Q2s+,J7s+,T7s+,97s+,86s+,75s+,A2o+,K8o+,Q9o+,J9o+,T9o";

struct WholeClass {
    int index;
    int suits;
};

// The Element is built just to look up the class's index and its widest suits value, which
// AddSuits takes to address all combinations of the class in one call.
WholeClass wholeClass(char high, char low, bool suited) {
    const Element element(high, low, suited ? Element::Suits::suited : Element::Suits::offsuit);
    return {element.index, element.suits.maxSuits};
}

// The node is attached before its text is set, so the range is filled in its place in the tree.
// The returned pointer refers into the tree and is good while that tree lives; the caller must not
// delete it.
TreeRangeNode* addRange(TreeNode& parent, const std::string& name, bool exclusive,
                        const std::string& text) {
    TreeRangeNode* node = parent.AddChild<TreeRangeNode>(name, exclusive, ColorPair{});
    HandRangeStringManipulator(node->GetRange()).SetRangeByUserString(text);
    return node;
}

// Wraps the hands in weight tags: 40 and "AKs" give "[40]AKs[/40]".
std::string weighted(int percent, const std::string& hands) {
    return "[" + std::to_string(percent) + "]" + hands + "[/" + std::to_string(percent) + "]";
}

// The root range with three exclusive colour groups sharing it.
Tree playerTree() {
    // The shares 40, 30 and 30 add up to 100, so the exclusive groups use up the opening range and
    // none can grow beside unchanged siblings.
    Tree tree;
    TreeRangeNode* opening = addRange(tree.GetRoot(), "Player 1 opening range", false, kWide);
    addRange(*opening, "Color group 1", true, weighted(40, kWide));
    addRange(*opening, "Color group 2", true, weighted(30, kWide));
    addRange(*opening, "Color group 3", true, weighted(30, kWide));
    return tree;
}

// 1 + 4 + 28 + 168 = 201 range nodes, each level's exclusive children sharing their parent.
Tree deepTree() {
    Tree tree;
    TreeRangeNode* top = addRange(tree.GetRoot(), "top", false, kWide);
    for (int a = 0; a < 4; ++a) {
        TreeRangeNode* second = addRange(*top, "s" + std::to_string(a), true, weighted(25, kWide));
        for (int b = 0; b < 7; ++b) {
            // b = 0, 3 and 6 give non-exclusive ranges; the other four are exclusive and take 4 x
            // 3 = 12 of their parent's 25 percent.
            TreeRangeNode* third =
                addRange(*second, "t" + std::to_string(b), b % 3 != 0, weighted(3, kWide));
            for (int c = 0; c < 6; ++c) {
                // The first three leaves take 1 percent each, the whole 3 percent of their parent;
                // the last three start at weight 0.
                addRange(*third, "f" + std::to_string(c), true, weighted(c < 3 ? 1 : 0, kWide));
            }
        }
    }
    return tree;
}

// The cast is unchecked: k must be a valid index and that child a range node, which holds for the
// trees built here because addRange makes all their nodes.
TreeRangeNode& child(TreeNode& node, int k) {
    return static_cast<TreeRangeNode&>(*node.GetChildren()[k]);
}

// The tree is not rebuilt between iterations: the first edit sets the high weight, and each later
// one starts from what the edit before it left in the whole tree.
void toggleClass(benchmark::State& state, TreeRangeNode& node, WholeClass cls, int low, int high) {
    bool up = false;
    for (auto _ : state) {
        up = !up;
        node.GetRange().AddSuits(cls.index, cls.suits, up ? high : low);
        benchmark::DoNotOptimize(node.GetRange());
    }
}

void BM_PlayerTree_RootRange_AKs(benchmark::State& state) {
    Tree tree = playerTree();
    TreeRangeNode& opening = child(tree.GetRoot(), 0);
    toggleClass(state, opening, wholeClass('A', 'K', true), 500, 1000);
}
BENCHMARK(BM_PlayerTree_RootRange_AKs);

void BM_PlayerTree_ColorGroup_AKo(benchmark::State& state) {
    Tree tree = playerTree();
    // Child 1 is "Color group 2", a leaf with two exclusive siblings, so the edit concerns its
    // parent and siblings and nothing below.
    TreeRangeNode& group = child(child(tree.GetRoot(), 0), 1);
    toggleClass(state, group, wholeClass('A', 'K', false), 300, 1000);
}
BENCHMARK(BM_PlayerTree_ColorGroup_AKo);

void BM_DeepTree_Top_AKs(benchmark::State& state) {
    Tree tree = deepTree();
    TreeRangeNode& top = child(tree.GetRoot(), 0);
    toggleClass(state, top, wholeClass('A', 'K', true), 500, 1000);
}
BENCHMARK(BM_DeepTree_Top_AKs);

void BM_DeepTree_Top_AKo(benchmark::State& state) {
    Tree tree = deepTree();
    TreeRangeNode& top = child(tree.GetRoot(), 0);
    toggleClass(state, top, wholeClass('A', 'K', false), 333, 1000);
}
BENCHMARK(BM_DeepTree_Top_AKo);

void BM_DeepTree_SecondLevel_AKs(benchmark::State& state) {
    Tree tree = deepTree();
    // Node "s2" stands in the middle: the top range above it, three exclusive siblings beside it,
    // and 7 + 42 = 49 nodes below.
    TreeRangeNode& second = child(child(tree.GetRoot(), 0), 2);
    toggleClass(state, second, wholeClass('A', 'K', true), 100, 1000);
}
BENCHMARK(BM_DeepTree_SecondLevel_AKs);

void BM_DeepTree_Leaf_AKs(benchmark::State& state) {
    Tree tree = deepTree();
    // The path leads through "top", "s3" and "t6" to "f5", a leaf that starts at weight 0, the
    // same as the low weight here.
    TreeRangeNode& leaf = child(child(child(child(tree.GetRoot(), 0), 3), 6), 5);
    toggleClass(state, leaf, wholeClass('A', 'K', true), 0, 1000);
}
BENCHMARK(BM_DeepTree_Leaf_AKs);

void BM_DeepTree_CopyTree(benchmark::State& state) {
    const Tree tree = deepTree();
    for (auto _ : state) {
        // The copy dies at the end of each iteration, so the time covers freeing its 201 range
        // nodes as well as making them.
        Tree copy(tree);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DeepTree_CopyTree);

}  // namespace

BENCHMARK_MAIN();
