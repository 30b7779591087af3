#pragma once

// A range node: a named range with its colour, the colours of its family's weight groups and
// the exclusive flag. Its range keeps the tree rules (HandRangeInTree) against the node's parent,
// siblings and children.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The range nodes an edit of the node's range may change under the tree rules: the node's, its
// siblings' (an exclusive range lowers them) and every range below these (removed or rescaled
// combinations are carried down, through internal references as well, which lie below the range
// they target). The parent's subtree when the parent is a range node or an internal reference,
// else the node's own.
std::vector<TreeRangeNode*> rangeNodesAnEditMayChange(TreeRangeNode& node);

// Calls the function with the tree as an edit that sets the node's range to the given groups
// (HandRange::SetGroupsInOneRun, the way the range editors make an admitted edit) leaves it, the
// tree rules carried out (the ranges below rescaled, the siblings lowered, an inverse against the
// parent), then gives every range it changed its own content back (also when the function throws)
// and returns what the function returned: a check of exactly what the edit would store. The
// function is given how many weight groups the edit adds to the tree (less than 1 when it adds
// none). What it costs is the ranges the edit may change (rangeNodesAnEditMayChange), not a copy of
// the tree.
template <typename Function>
auto withRangeEdited(TreeRangeNode& node, const HandRange& edited, Function&& function) {
    struct PutBack {
        std::vector<std::pair<TreeRangeNode*, HandRange>> held;
        ~PutBack() {
            for (auto& [changed, content] : held) changed->GetRange().ExchangeContent(content);
        }
    } putBack;
    const std::vector<TreeRangeNode*> nodes = rangeNodesAnEditMayChange(node);
    putBack.held.reserve(nodes.size());
    std::int64_t groups = 0;
    for (TreeRangeNode* changed : nodes) {
        putBack.held.emplace_back(changed, static_cast<const HandRange&>(changed->GetRange()));
        groups -= static_cast<std::int64_t>(changed->GetRange().GetUsedWeights().size());
    }
    node.GetRange().SetGroupsInOneRun(edited);
    for (TreeRangeNode* changed : nodes)
        groups += static_cast<std::int64_t>(changed->GetRange().GetUsedWeights().size());
    return function(groups);
}

// Whether an edit of the node's range can change no other range of the tree: nothing lies below
// it, and it lowers no sibling.
bool editChangesNoOtherRange(const TreeRangeNode& node);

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
