#pragma once

// Small range trees for the document and history tests.

#include <random>
#include <string>
#include <vector>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/range/tree/weightGroupColorFunctions.h"

namespace serializationTest {

using backend::range::ColorPair;
using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;

inline ColorPair colorPair(int r1, int g1, int b1, int r2, int g2, int b2) {
    return ColorPair{r1, g1, b1, r2, g2, b2, true};
}

inline TreeRangeNode* addRange(TreeNode& parent, const std::string& name, const std::string& text,
                               bool exclusive, ColorPair color = ColorPair{}) {
    auto* node = parent.AddChild<TreeRangeNode>(name, exclusive, color);
    backend::range::HandRangeStringManipulator(node->GetRange()).SetRangeByUserString(text);
    return node;
}

// The library of the format's worked example: folder "My ranges" with range Open (coloured, one
// weight-group colour), its exclusive child Call and a reference to Call below it.
inline Tree libraryExample() {
    Tree tree;
    auto* folder = tree.GetRoot().AddChild<TreeFolderNode>("My ranges");
    auto* open = addRange(*folder, "Open", "22+,ATs+", false, colorPair(255, 0, 0, 128, 0, 0));
    backend::range::weightGroupColorFunctions::addColor(500, colorPair(0, 0, 255, 0, 0, 128),
                                                        *open);
    auto* call = addRange(*open, "Call", "22+", true);
    call->AddChild<TreeRangeInternalReferenceNode>(*call);
    return tree;
}

// Node by node: kinds, names, notes (not of internal references, which the format does not
// keep), colours, flags, weight-group colours, reference distances and the ranges' weighted
// hands. Unlike Tree::EqualsResolvingExternalReferences it does not tell apart ranges that differ
// only by empty weight groups (which the tree rules may leave behind and no text form shows).
inline bool sameTree(const TreeNode& a, const TreeNode& b, std::string* where = nullptr,
                     const std::string& path = "") {
    auto fail = [&] {
        if (where) *where = path.empty() ? "/" : path;
        return false;
    };
    if (a.GetNodeType() != b.GetNodeType()) return fail();
    if (a.GetNodeType() != backend::range::TreeNodeType::InternalReference &&
        a.GetNote() != b.GetNote())
        return fail();
    if (auto* fa = dynamic_cast<const TreeFolderNode*>(&a)) {
        if (fa->GetName() != static_cast<const TreeFolderNode&>(b).GetName()) return fail();
    } else if (auto* ra = dynamic_cast<const TreeRangeNode*>(&a)) {
        const auto& rb = static_cast<const TreeRangeNode&>(b);
        if (ra->GetName() != rb.GetName() || ra->GetColor() != rb.GetColor() ||
            ra->IsExclusive() != rb.IsExclusive() ||
            ra->GetWeightGroupColors() != rb.GetWeightGroupColors() ||
            backend::range::HandRangeStringAccessor(ra->GetRange()).GetTechnicalString() !=
                backend::range::HandRangeStringAccessor(rb.GetRange()).GetTechnicalString())
            return fail();
    } else if (auto* ia = dynamic_cast<const TreeRangeInternalReferenceNode*>(&a)) {
        if (ia->GetStepsUpward() !=
            static_cast<const TreeRangeInternalReferenceNode&>(b).GetStepsUpward())
            return fail();
    }
    if (a.GetChildren().size() != b.GetChildren().size()) return fail();
    for (std::size_t i = 0; i < a.GetChildren().size(); ++i)
        if (!sameTree(*a.GetChildren()[i], *b.GetChildren()[i], where,
                      path + "/" + std::to_string(i)))
            return false;
    return true;
}

inline bool sameTree(const Tree& a, const Tree& b, std::string* where = nullptr) {
    return sameTree(a.GetRoot(), b.GetRoot(), where);
}

// A random tree of folders, ranges, sub-ranges and internal references, up to the given depth.
class RandomRangeTreeMaker {
public:
    explicit RandomRangeTreeMaker(unsigned seed) : random(seed) {}

    Tree make(int maxDepth = 4) {
        Tree tree;
        fill(tree.GetRoot(), maxDepth, false);
        return tree;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    std::string name() {
        static const char* const names[] = {"A",      "Open",   "Call 3bet", "",
                                            "x&y<z>", "Ümlaut", "quote\"s",  "tab\tname"};
        return names[pick(8)];
    }

    ColorPair color() {
        if (pick(3) == 0) return ColorPair{};
        return colorPair(pick(256), pick(256), pick(256), pick(256), pick(256), pick(256));
    }

    void fill(TreeNode& node, int depth, bool underRange) {
        static const char* const texts[] = {"AA,KK",  "22+",         "ATs+,KQo",
                                            "random", "[50]QQ[/50]", "[100]AA[/100][25]KK,AKs[/25]",
                                            "",       "72o"};
        if (depth == 0) return;
        const int children = pick(4);
        for (int i = 0; i < children; ++i) {
            const int kind = pick(underRange ? 5 : 3);
            if (kind == 0 && !underRange) {
                auto* folder = node.AddChild<TreeFolderNode>(name());
                if (pick(2)) folder->SetNote("folder note " + std::to_string(pick(100)));
                fill(*folder, depth - 1, false);
            } else if (kind >= 3) {
                // A reference to the range node this sub-tree hangs from, 1 to 3 steps up.
                std::vector<TreeRangeNode*> targets;
                int steps = 0;
                for (TreeNode* up = &node; up && steps < 3; up = up->GetParent(), ++steps)
                    if (auto* range = dynamic_cast<TreeRangeNode*>(up)) targets.push_back(range);
                if (targets.empty()) continue;
                auto* reference = node.AddChild<TreeRangeInternalReferenceNode>(
                    *targets[pick(static_cast<int>(targets.size()))]);
                fill(*reference, depth - 1, true);
            } else {
                auto* range = addRange(node, name(), texts[pick(8)], pick(2) == 0, color());
                if (pick(3) == 0) range->SetNote("note " + std::to_string(pick(1000)));
                if (!underRange && pick(2))
                    for (int g = pick(3); g > 0; --g)
                        backend::range::weightGroupColorFunctions::addColor(1 + pick(1000), color(),
                                                                            *range);
                fill(*range, depth - 1, true);
            }
        }
    }

    std::mt19937 random;
};

// The child at that position (throws std::out_of_range past the last).
inline const TreeNode& child(const TreeNode& node, std::size_t index) {
    return *node.GetChildren().at(index);
}

}  // namespace serializationTest
