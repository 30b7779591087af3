// Random edits on range trees with the tree rules checked after every one: no range above its
// parent range, exclusive siblings within their parent's weight, cached counts current, internal
// references pointing to an ancestor in their own tree, clones equal to their source and
// independent of it.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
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
using backend::range::HandRangeInTree;
using backend::range::HandRangeStringManipulator;
using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;
using treetest::addRange;

constexpr int kClasses = HandRange::NUMBER_OF_CLASSES;

// The weight of every combination of a range: per class the 16 suit-pair bits (0 when not held).
using ClassWeights = std::array<int, 16>;
using RangeWeights = std::vector<ClassWeights>;

// Flattens a range into one weight per class and suit-pair bit, so that two ranges can be compared
// combination by combination however their weight groups are split. The group pointer is
// dereferenced unchecked, so GetHands must return a group for every weight that GetUsedWeights
// lists. A combination held at weight 0 reads the same as one not held.
RangeWeights rangeWeights(const HandRange& range) {
    RangeWeights weights(kClasses, ClassWeights{});
    for (const int weight : range.GetUsedWeights()) {
        const HandRange::HandGroup& group = *range.GetHands(weight);
        for (int index = 0; index < kClasses; ++index) {
            const int suits = group[index].suits.suits;
            if (suits == 0) continue;
            for (int bit = 0; bit < 16; ++bit) {
                if (suits & (1 << bit)) weights[index][bit] = weight;
            }
        }
    }
    return weights;
}

// Walks the subtree in pre-order, a node before its children. The function must not add, remove or
// reorder children on the path being walked, as the loops hold iterators into those child lists;
// the structural edits below therefore collect pointers first and change the tree after the walk.
template <class Node, class Function>
void forEachNode(Node& node, Function&& function) {
    function(node);
    for (const auto& child : node.GetChildren()) forEachNode(*child, function);
}

// Returns an empty text when the tree keeps every rule, else a description of the first fault.
std::string checkInvariants(const Tree& tree) {
    std::ostringstream fault;
    const TreeNode* root = &tree.GetRoot();
    forEachNode(tree.GetRoot(), [&](const TreeNode& node) {
        // A return inside this lambda leaves only the current node, not the walk. This test turns
        // the remaining visits into no-ops once something is recorded, so the text describes the
        // first faulty node, possibly with several faults of that node.
        if (!fault.str().empty()) return;
        for (const auto& child : node.GetChildren()) {
            if (child->GetParent() != &node) fault << "child with a wrong parent; ";
        }
        if (node.GetNodeType() == TreeNodeType::InternalReference) {
            const auto& reference = static_cast<const TreeRangeInternalReferenceNode&>(node);
            const TreeNode* target = reference.GetTarget();
            bool ancestor = false;
            const TreeNode* top = &node;
            // Climbs to the top of the parent chain, noting on the way whether the target was met.
            // A null target is never met and so counts as a fault. Comparing the last node reached
            // with the root also catches a parent chain that ends outside this tree.
            for (const TreeNode* n = node.GetParent(); n != nullptr; n = n->GetParent()) {
                ancestor = ancestor || n == target;
                top = n;
            }
            if (!ancestor || top != root) fault << "internal reference outside its tree; ";
        }
        if (node.GetNodeType() == TreeNodeType::Range) {
            const auto& range = static_cast<const TreeRangeNode&>(node).GetRange();
            // Compares the count the range reports with one recounted by the test helper. The
            // tolerance absorbs floating-point rounding.
            if (std::abs(range.GetCombinations() - treetest::bruteForceCount(range)) > 1e-9) {
                fault << "stale count in " << static_cast<const TreeRangeNode&>(node).GetName();
            }
            // Assigning or cloning a range must leave it bound to the node that holds it, so the
            // owner is compared by address.
            if (&range.GetOwner() != &node) fault << "range bound to another node; ";
        }
        // The range children of a range or internal reference against their parent range.
        const HandRange* parentRange = nullptr;
        if (node.GetNodeType() == TreeNodeType::Range) {
            parentRange = &static_cast<const TreeRangeNode&>(node).GetRange();
        } else if (node.GetNodeType() == TreeNodeType::InternalReference) {
            // Children of an internal reference are measured against the range the reference
            // points to, not against the range it hangs under.
            const TreeRangeNode* target =
                static_cast<const TreeRangeInternalReferenceNode&>(node).GetTarget();
            if (target) parentRange = &target->GetRange();
        }
        // Folders and the root give no parent range here, so their children have no cap to check.
        if (parentRange == nullptr) return;
        const RangeWeights cap = rangeWeights(*parentRange);
        RangeWeights exclusiveSum(kClasses, ClassWeights{});
        for (const auto& child : node.GetChildren()) {
            // Only direct range children are compared with the cap; what lies below a folder or
            // reference child is not added to these sums.
            if (child->GetNodeType() != TreeNodeType::Range) continue;
            const auto& range = static_cast<const TreeRangeNode&>(*child);
            const RangeWeights weights = rangeWeights(range.GetRange());
            for (int index = 0; index < kClasses; ++index) {
                for (int bit = 0; bit < 16; ++bit) {
                    if (weights[index][bit] > cap[index][bit]) {
                        fault << range.GetName() << " above its parent at class " << index
                              << " bit " << bit << ": " << weights[index][bit] << " > "
                              << cap[index][bit];
                        return;
                    }
                    // Exclusive siblings share the parent's weight, so they are summed per
                    // combination. With a parent at 1000 and two exclusive children at 600 and
                    // 500, each child passes the check above, but the sum of 1100 is a fault.
                    // Children that are not exclusive are left out of the sum.
                    if (range.IsExclusive()) exclusiveSum[index][bit] += weights[index][bit];
                }
            }
        }
        for (int index = 0; index < kClasses; ++index) {
            for (int bit = 0; bit < 16; ++bit) {
                if (exclusiveSum[index][bit] > cap[index][bit]) {
                    fault << "exclusive siblings above their parent at class " << index << " bit "
                          << bit << ": " << exclusiveSum[index][bit] << " > " << cap[index][bit];
                    return;
                }
            }
        }
    });
    return fault.str();
}

// Lists the range nodes in pre-order. The pointers hold only until a node is removed or replaced,
// which is why each edit gathers the list anew.
std::vector<TreeRangeNode*> rangeNodes(Tree& tree) {
    std::vector<TreeRangeNode*> nodes;
    forEachNode(tree.GetRoot(), [&](TreeNode& node) {
        if (node.GetNodeType() == TreeNodeType::Range) {
            nodes.push_back(static_cast<TreeRangeNode*>(&node));
        }
    });
    return nodes;
}

// Climbs from the node towards the root; a node counts as part of its own subtree.
bool inSubtree(const TreeNode* node, const TreeNode* top) {
    for (const TreeNode* n = node; n != nullptr; n = n->GetParent()) {
        if (n == top) return true;
    }
    return false;
}

void setText(TreeRangeNode& node, const std::string& text) {
    // Writes through the node's own range inside the tree, not through a detached HandRange, so
    // the tree rules take part in the change.
    HandRangeStringManipulator(node.GetRange()).SetRangeByUserString(text);
}

// A global player's tree: the root range with three exclusive colour groups.
Tree playerTree() {
    Tree tree;
    TreeRangeNode* opening = addRange(tree.GetRoot(), "Player 1 opening range");
    setText(*opening,
            "[100]22+,A2s+,K9s+,QTs+,ATo+,KJo+[/100][60]A2o-A9o,JTs[/60][30]T9s,98s[/30]");
    // The three groups name no hand in common, for example QQ+ against 22-JJ and AKs against
    // AQs-AJs. As built, the exclusive siblings therefore do not compete for weight; the random
    // edits make them meet.
    const char* texts[] = {"[70]QQ+,AKs[/70]", "[50]22-JJ,AQs-AJs[/50]", "[100]AKo,KQs[/100]"};
    for (int k = 0; k < 3; ++k) {
        TreeRangeNode* group = addRange(*opening, "Color group " + std::to_string(k + 1), true);
        setText(*group, texts[k]);
    }
    return tree;
}

// A deeper tree: a folder, ranges four levels deep, mixed exclusive flags, an internal reference
// to its parent and one two steps up.
Tree deepTree() {
    Tree tree;
    TreeFolderNode* folder = tree.GetRoot().AddChild<TreeFolderNode>("folder");
    TreeRangeNode* top = addRange(*folder, "top");
    setText(*top, "[100]22+,A2s+,K2s+,Q8s+,A8o+,KTo+[/100][50]J9s+,T8s+,97s+[/50]");
    for (int k = 0; k < 3; ++k) {
        TreeRangeNode* child = addRange(*top, "c" + std::to_string(k), true);
        // Each parent gets its range before its children do, because a child may not hold more
        // than its parent.
        setText(*child, k == 0 ? "[80]AA,KK,AKs[/80]" : (k == 1 ? "[50]QQ-99,AQs[/50]" : "A8o+"));
        for (int j = 0; j < 2; ++j) {
            TreeRangeNode* grandchild =
                addRange(*child, "c" + std::to_string(k) + std::to_string(j), j == 0);
            setText(*grandchild, j == 0 ? "AA,QQ,AQs,AKo" : "[40]KK,JJ,ATo[/40]");
        }
    }
    // The casts and positions here rely on the loop above: top has only range children, in the
    // order c0, c1, c2, and the first child of each is its exclusive grandchild.
    auto* c0 = static_cast<TreeRangeNode*>(top->GetChildren()[0].get());
    auto* reference = c0->AddChild<TreeRangeInternalReferenceNode>(*c0);
    // The two texts ask for 60 and 30 of AA, together 90, while the text of c0 gives AA only 80.
    // Both are exclusive, so the check of the tree as built passes only if the tree cuts the
    // excess while the texts are set.
    setText(*addRange(*reference, "x", true), "[60]AA[/60]");
    setText(*addRange(*reference, "y", true), "[30]AA,KK[/30]");
    auto* c10 = static_cast<TreeRangeNode*>(top->GetChildren()[1]->GetChildren()[0].get());
    // The chain is c1, c10, d, then the reference, whose target is c1. The range d gets no text,
    // yet z is checked against c1 and not against d.
    auto* far = c10->AddChild<TreeRangeNode>("d", false, backend::range::ColorPair{})
                    ->AddChild<TreeRangeInternalReferenceNode>(
                        *static_cast<TreeRangeNode*>(top->GetChildren()[1].get()));
    setText(*addRange(*far, "z", true), "QQ");
    TreeRangeNode* other = addRange(tree.GetRoot(), "other");
    setText(*other, "[100]55+,ATs+[/100][25]KQo[/25]");
    addRange(*other, "o1", true);
    return tree;
}

// Applies weighted random edits to a tree it does not own; the tree must outlive the editor. Both
// the content and the structure change, and each call of Edit works on the tree the previous one
// left.
class RandomEditor {
public:
    RandomEditor(Tree& tree, unsigned seed, int maxRangeNodes)
        : tree(tree), random(seed), maxRangeNodes(maxRangeNodes) {}

    // One random edit; returns its name.
    std::string Edit() {
        std::vector<TreeRangeNode*> nodes = rangeNodes(tree);
        // The draw needs at least one range node in the tree; dropSubtree keeps that true by
        // refusing drops that would leave too few.
        TreeRangeNode& node = *nodes[pick(nodes.size())];
        HandRangeInTree& range = node.GetRange();
        const int index = classIndex();
        const int suits = suitsOf(index);
        const int weight = randomWeight();
        // The dice are cut into cumulative bands out of 100: below 4 is a refill, 4 to 29 an
        // AddSuits (26 in 100), 30 to 37 a RemoveSuits, and so on to 96 to 99 for a drop. Changing
        // one limit changes the share of the next band too.
        const int dice = static_cast<int>(pick(100));
        if (dice < 4) return refill(nodes);
        if (dice < 30) {
            range.AddSuits(index, suits, weight);
            return "AddSuits";
        }
        if (dice < 38) {
            // Mostly at the weight where one of the combinations is held.
            const std::vector<int> weights = range.GetUsedWeights();
            // Starts from a random used weight, which needs GetUsedWeights to be non-empty even
            // for a cleared range. If any of the drawn combinations is held, the weight of the
            // last one found replaces it, so the removal usually has something to remove.
            int at = weights[pick(weights.size())];
            for (int bit = 0; bit < 16; ++bit) {
                if ((suits & (1 << bit)) && range.HoldsCombination(index, 1 << bit)) {
                    at = range.GetWeightOfCombination(index, 1 << bit);
                }
            }
            range.RemoveSuits(index, suits, at);
            return "RemoveSuits";
        }
        if (dice < 43) {
            range.RemoveSuitsFromAllWeightGroups(index, suits);
            return "RemoveSuitsFromAllWeightGroups";
        }
        if (dice < 46) {
            range.RemoveAllWeightSuits(index);
            return "RemoveAllWeightSuits";
        }
        if (dice < 54) {
            range.SetSuits(index, suits, weight);
            return "SetSuits";
        }
        if (dice < 58) {
            range.inverseSuits(index, suits, weight);
            return "inverseSuits";
        }
        if (dice < 60) {
            range.Inverse();
            return "Inverse";
        }
        if (dice < 62) {
            const std::vector<int> weights = range.GetUsedWeights();
            range.Clear(weights[pick(weights.size())]);
            return "Clear(weight)";
        }
        if (dice < 63) {
            range.Clear();
            return "Clear";
        }
        if (dice < 67) {
            // Assigns a free-standing range to one in the tree; the checks after the edit require
            // the result to fit the parent, have a current count and still be bound to its node.
            range = randomRange();
            return "assign";
        }
        if (dice < 70) {
            range += randomRange();
            return "+=";
        }
        if (dice < 73) {
            range -= randomRange();
            return "-=";
        }
        if (dice < 75) {
            range.revalidate();
            return "revalidate";
        }
        if (dice < 80) return moveChild();
        if (dice < 85) return exchangeWithCopy(node);
        if (dice < 91) return moveSubtree(node);
        if (dice < 96) return copySubtree(node, nodes.size());
        return dropSubtree(node, nodes.size());
    }

private:
    // Returns an index from 0 to n - 1. n must be at least 1: with 0 the unsigned upper bound
    // would wrap to the largest value.
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    }

    // Mostly a few classes, so that the edits meet each other in the tree.
    int classIndex() {
        static const int favourites[] = {168, 155, 167, 12 * 13 + 11, 3 * 14, 10 * 13 + 9};
        // Eight draws in ten take a favourite, the others any class.
        if (pick(10) < 8) return favourites[pick(6)];
        return static_cast<int>(pick(kClasses));
    }

    int suitsOf(int index) {
        // The full range serves as the table of suit pairs that exist for each class. It is built
        // once, and it must hold every class at weight 1000 with at least one pair, or the
        // single-combination draw below would have nothing to pick from.
        static const HandRange full(HandRange::randomInitTag{});
        const int all = full.GetHand(index, 1000)->suits.suits;
        int suits = all & static_cast<int>(random());
        // A random mask may come out empty, so that case always falls back to one combination; a
        // non-empty mask does so one time in three. The result is never 0.
        if (suits == 0 || pick(3) == 0) {
            // a single combination
            std::vector<int> bits;
            for (int bit = 0; bit < 16; ++bit) {
                if (all & (1 << bit)) bits.push_back(1 << bit);
            }
            suits = bits[pick(bits.size())];
        }
        return suits;
    }

    int randomWeight() {
        static const int weights[] = {0, 100, 250, 333, 500, 667, 750, 999, 1000};
        // One draw in four is any weight from 0 to 1000; the rest come from the list, which
        // includes both ends of that scale.
        if (pick(4) == 0) return static_cast<int>(pick(1001));
        return weights[pick(9)];
    }

    HandRange randomRange() {
        HandRange result;
        const int groups = 1 + static_cast<int>(pick(3));
        for (int g = 0; g < groups; ++g) {
            // The first group has full weight, the later ones 50 to 950 in steps of 50. The same
            // class can be drawn again in another group.
            const int weight = g == 0 ? 1000 : 50 * (1 + static_cast<int>(pick(19)));
            for (int k = 0; k < 12; ++k) {
                const int index = classIndex();
                result.AddSuits(index, suitsOf(index), weight);
            }
        }
        return result;
    }

    // A top-level range gets broad content again, so that the ranges below have room.
    std::string refill(const std::vector<TreeRangeNode*>& nodes) {
        std::vector<TreeRangeNode*> tops;
        for (TreeRangeNode* node : nodes) {
            // Picks ranges without a parent range, since no cap from above can cut their new text
            // down. This includes ranges inside a folder, not just children of the root.
            if (node->GetRange().GetParentRange() == nullptr) tops.push_back(node);
        }
        if (tops.empty()) return "none";
        static const char* texts[] = {
            "[100]22+,A2s+,K2s+,Q8s+,J8s+,T8s+,A8o+,KTo+[/100][50]97s+,86s+,QTo+[/50]",
            "[100]TT+,AQs+,KQs,AKo[/100][75]99-66,ATs+[/75][25]55-22,KJs[/25]",
            "AA,KK,QQ,AKs,AKo,AQs,KQs,T9s,76s,A5s"};
        setText(*tops[pick(tops.size())], texts[pick(3)]);
        return "refill";
    }

    std::string moveChild() {
        std::vector<TreeNode*> parents;
        forEachNode(tree.GetRoot(), [&](TreeNode& n) {
            if (n.GetChildren().size() > 1) parents.push_back(&n);
        });
        if (parents.empty()) return "none";
        TreeNode& parent = *parents[pick(parents.size())];
        const int count = static_cast<int>(parent.GetChildren().size());
        const int from = static_cast<int>(pick(count));
        const int to = static_cast<int>(pick(count));
        // MoveChildBy takes a shift, not a target position: with three children, from 2 to 0 gives
        // -2. As both ends are valid positions the child stays within the list, and a shift of 0
        // is possible.
        parent.MoveChildBy(*parent.GetChildren()[from], to - from);
        return "MoveChildBy";
    }

    std::string exchangeWithCopy(TreeRangeNode& node) {
        TreeNode* parent = node.GetParent();
        // Replacing a node by its own clone must leave the tree equal to what it was, so a copy is
        // taken first for comparison. The node is no longer part of the tree after the exchange
        // and is not touched again.
        const Tree before(tree);
        parent->ExchangeChild(node, node.CloneWithParent(*parent));
        // EXPECT and not ASSERT, because the fatal gtest macros can only be used in functions
        // returning void.
        EXPECT_TRUE(tree.EqualsResolvingExternalReferences(before));
        return "ExchangeChild";
    }

    // A place for a range subtree: any root, folder, range or internal reference outside it.
    TreeNode* randomPlace(const TreeNode& subtree) {
        std::vector<TreeNode*> places;
        forEachNode(tree.GetRoot(), [&](TreeNode& n) {
            // Leaving out the subtree itself prevents a node from being put below itself. The root
            // is never inside a range's subtree, so there is always at least one place.
            if (n.GetNodeType() != TreeNodeType::ExternalReference && !inSubtree(&n, &subtree)) {
                places.push_back(&n);
            }
        });
        return places[pick(places.size())];
    }

    std::string moveSubtree(TreeRangeNode& node) {
        TreeNode* oldParent = node.GetParent();
        // Remembered before the release, because the refused case must restore the exact position.
        const int oldPosition = oldParent->GetChildPosition(&node);
        TreeNode* place = randomPlace(node);
        std::unique_ptr<TreeNode> moved = oldParent->releaseChild(&node);
        // Drawn after the release, so that it fits the shortened list when the place is the old
        // parent: of three children two remain, and positions 0 to 2 are valid.
        const int position = static_cast<int>(pick(place->GetChildren().size() + 1));
        try {
            place->InsertChildNode(position, std::move(moved));
            return "move";
        } catch (const std::logic_error&) {
            // An internal reference in it has no range at its distance there: back in place.
            oldParent->InsertChildNode(oldPosition, std::move(moved));
            return "move refused";
        }
    }

    std::string copySubtree(TreeRangeNode& node, std::size_t rangeCount) {
        // Tests the count before the copy, so a large subtree can still pass the limit: with a
        // limit of 8, 7 ranges and a copied subtree of 4 give 11. Further copies then wait until
        // drops bring the count below the limit.
        if (static_cast<int>(rangeCount) >= maxRangeNodes) return "none";
        TreeNode* target = nullptr;
        forEachNode(tree.GetRoot(), [&](TreeNode& n) {
            // Takes the first node in pre-order that wins a one-in-four draw, which favours nodes
            // near the root: the first has a chance of 1/4, the second 3/16. The target may lie
            // inside the copied subtree, as the clone is complete before it is attached.
            if (target == nullptr && n.GetNodeType() != TreeNodeType::ExternalReference &&
                pick(4) == 0) {
                target = &n;
            }
        });
        if (target == nullptr) target = &tree.GetRoot();
        try {
            target->AddChildNode(node.CloneWithParent(*target));
            return "copy";
        } catch (const std::logic_error&) {
            return "copy refused";
        }
    }

    std::string dropSubtree(TreeRangeNode& node, std::size_t rangeCount) {
        std::size_t dropped = 0;
        forEachNode(node, [&](TreeNode& n) { dropped += n.GetNodeType() == TreeNodeType::Range; });
        // The node counts itself, so dropped is at least 1. At least two ranges always remain: of
        // 4 ranges a subtree of 2 may go, while one of 3 is refused because 3 + 2 is more than 4.
        if (rangeCount < 4 || dropped + 2 > rangeCount) return "none";
        node.GetParent()->releaseChild(&node);  // destroyed right away
        return "drop";
    }

    Tree& tree;
    std::mt19937 random;
    int maxRangeNodes;
};

// One test case: how to build the tree, how many edits to run, and the range count from which no
// more copies are made.
struct Shape {
    std::string name;
    std::function<Tree()> build;
    int edits;
    int maxRangeNodes;
};

// Lets gtest print the parameter by name in its messages.
std::ostream& operator<<(std::ostream& stream, const Shape& shape) {
    return stream << shape.name;
}

class RandomTreeEdits : public ::testing::TestWithParam<Shape> {};

TEST_P(RandomTreeEdits, KeepTheTreeRules) {
    const Shape& shape = GetParam();
    Tree tree = shape.build();
    // Checked before any edit, so that a fault in building is not blamed on the first edit.
    ASSERT_EQ(checkInvariants(tree), "") << "as built";
    // The fixed seed makes a run repeatable, so an edit number from a failure message can be
    // reached again. The distributions may give other sequences with another standard library.
    RandomEditor editor(tree, 20240611u, shape.maxRangeNodes);
    for (int edit = 0; edit < shape.edits; ++edit) {
        const std::string name = editor.Edit();
        const std::string fault = checkInvariants(tree);
        // The assertion ends the test at the first fault, as later edits on a broken tree would
        // only hide which edit caused it.
        ASSERT_EQ(fault, "") << "after edit " << edit << " (" << name << ")";
        // Cloning and comparing whole trees is costly, so it is done at edits 0, 7, 14 and so on.
        if (edit % 7 == 0) {
            // A clone equals its source, keeps the rules, and is independent of it.
            Tree clone(tree);
            ASSERT_TRUE(clone.EqualsResolvingExternalReferences(tree)) << "edit " << edit;
            // Also shows that internal references were rebound: one still pointing into the source
            // would not find its target among the clone's ancestors.
            ASSERT_EQ(checkInvariants(clone), "") << "clone after edit " << edit;
            // Taken before the clone is edited, to show afterwards that neither the new contents
            // nor the added folder reached the source.
            const Tree snapshot(tree);
            // Inverse changes contents only, so the list of nodes stays valid throughout the loop.
            for (TreeRangeNode* node : rangeNodes(clone)) node->GetRange().Inverse();
            clone.GetRoot().AddChild<TreeFolderNode>("only in the clone");
            ASSERT_TRUE(tree.EqualsResolvingExternalReferences(snapshot)) << "edit " << edit;
            ASSERT_EQ(checkInvariants(clone), "") << "edited clone after edit " << edit;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomTreeEdits,
                         ::testing::Values(Shape{"PlayerTree", playerTree, 3000, 8},
                                           Shape{"DeepTree", deepTree, 3000, 30}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // The names become part of the test names, so they must be unique and
                             // consist of letters, digits or underscores.
                             return info.param.name;
                         });

}  // namespace
