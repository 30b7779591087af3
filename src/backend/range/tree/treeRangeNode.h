#pragma once

// A range node: a named range with its colour, the colours of its family's weight groups and
// the exclusive flag. Its range keeps the tree rules (HandRangeInTree) against the node's parent,
// siblings and children.

#include <functional>
#include <memory>
#include <string>

#include "backend/range/tree/colorPair.h"
#include "backend/range/tree/handRangeInTree.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/weightGroupColorStorage.h"

namespace backend::range {

class TreeRangeNode final : public TreeNode {
public:
    // The colour of range nodes created without a chosen colour.
    static const ColorPair StandardColor;

    // An empty range (group 1000 only) bound to this node, no weight-group colours,
    // weightModeEnabled false.
    TreeRangeNode(std::string name, bool exclusive, ColorPair color);
    // A deep copy under the new parent (null for none): name, range, colours, flags, note and
    // children, all with exactly the source's content.
    TreeRangeNode(const TreeRangeNode& source, TreeNode* newParent);

    std::unique_ptr<TreeNode> Clone() const override;
    // An external reference on the other side is replaced by its target.
    bool EqualSubTreeContentResolvingExternalReferences(const TreeNode& other) const override;
    TreeNodeType GetNodeType() const override { return TreeNodeType::Range; }
    std::unique_ptr<TreeNode> CloneWithParent(TreeNode& newParent) const override;
    // Puts the range through the tree rules against its new parent and siblings.
    void afterInsertAction() override;

    const std::string& GetName() const { return name; }
    void ChangeName(std::string newName) { name = std::move(newName); }
    const HandRangeInTree& GetRange() const { return range; }
    HandRangeInTree& GetRange() { return range; }
    bool IsExclusive() const { return exclusive; }
    // Changes no weights.
    void SetExclusive(bool value) { exclusive = value; }
    const ColorPair& GetColor() const { return color; }
    void SetColor(const ColorPair& value) { color = value; }
    bool IsWeightModeEnabled() const { return weightModeEnabled; }
    void SetWeightModeEnabled(bool value) { weightModeEnabled = value; }
    const WeightGroupColorStorage& GetWeightGroupColors() const { return weightGroupColors; }
    WeightGroupColorStorage& GetWeightGroupColors() { return weightGroupColors; }

    // This range's weighted count divided by the parent range's, a fraction from 0 to 1; 0 when
    // there is no parent range or the parent range is empty.
    double GetParentRangePercentage() const;
    // The first child, null when there is none.
    TreeNode* GetFirstChild();
    const TreeNode* GetFirstChild() const;

private:
    std::string name;
    HandRangeInTree range;
    ColorPair color;
    WeightGroupColorStorage weightGroupColors;
    bool exclusive;
    bool weightModeEnabled = false;
};

// Calls the function with the node's range holding exactly the given groups, gives the node its
// own range back (also when the function throws) and returns what the function returned: a check
// of the tree as an edit of that range would leave it, without a copy of the tree. No tree rule
// runs either way, so no other range of the tree changes (what an edit would carry into the ranges
// below, a rescaled weight, is not part of the check).
template <typename Function>
auto withRangeReplaced(TreeRangeNode& node, const HandRange& replacement, Function&& function) {
    struct PutBack {
        HandRange& range;
        HandRange held;
        ~PutBack() { range.ExchangeContent(held); }
    } putBack{node.GetRange(), replacement};
    node.GetRange().ExchangeContent(putBack.held);
    return function();
}

// Climbs while the node's parent is a range node and returns the highest range node reached.
TreeRangeNode* getTopmostRangeNode(TreeRangeNode* node);
const TreeRangeNode* getTopmostRangeNode(const TreeRangeNode* node);

// Visits the node and its whole subtree in pre-order (every kind of node is descended into) and
// calls the function for every range node.
void forEachRangeNodeChild(TreeNode* node, const std::function<void(TreeRangeNode*)>& function);
void forEachRangeNodeChild(const TreeNode* node,
                           const std::function<void(const TreeRangeNode*)>& function);
// forEachRangeNodeChild from the node's topmost range node (the node's family).
void forEachRangeNode(TreeRangeNode* node, const std::function<void(TreeRangeNode*)>& function);
void forEachRangeNode(const TreeRangeNode* node,
                      const std::function<void(const TreeRangeNode*)>& function);

}  // namespace backend::range
