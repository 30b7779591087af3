/*
 * Copies and compares range nodes, passes a newly inserted node's range through the tree rules,
 * and finds which ranges belong together. Clone and CloneWithParent both go through the copying
 * constructor, which copies the content as it is; the tree rules run only on insertion, through
 * afterInsertAction. The free functions rest on two walks: getTopmostRangeNode climbs to the head
 * of a family and forEachRangeNodeChild descends through a subtree. Edits use them to learn which
 * other ranges they may touch.
 */
#include "backend/range/tree/treeRangeNode.h"

#include <utility>

#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::range {

const ColorPair TreeRangeNode::StandardColor{255, 225, 72, 255, 202, 0, true};

// Members are initialised in declaration order, so the range receives this node before color and
// the flags have values; nothing that runs in that initialiser may read them.
TreeRangeNode::TreeRangeNode(std::string name, bool exclusive, ColorPair color)
    : name(std::move(name)), range(*this), color(color), exclusive(exclusive) {}

TreeRangeNode::TreeRangeNode(const TreeRangeNode& source, TreeNode* newParent)
    : TreeNode(source, newParent),
      name(source.name),
      range(source.range, *this),
      color(source.color),
      weightGroupColors(source.weightGroupColors),
      exclusive(source.exclusive),
      weightModeEnabled(source.weightModeEnabled) {
    // Has to run in the body: a copied internal reference climbs its parents and asks each target
    // for GetNodeType, and this node answers Range only once its base part is complete.
    copyChildrenFrom(source);
}

std::unique_ptr<TreeNode> TreeRangeNode::Clone() const {
    return std::make_unique<TreeRangeNode>(*this, nullptr);
}

bool TreeRangeNode::EqualSubTreeContentResolvingExternalReferences(const TreeNode& other) const {
    if (other.GetNodeType() == TreeNodeType::ExternalReference) {
        const TreeRangeNode* target =
            static_cast<const TreeRangeExternalReferenceNode&>(other).GetTarget();
        // The target is itself a range node, so this recursion goes one level deep and then
        // reaches the base comparison.
        return EqualSubTreeContentResolvingExternalReferences(*target);
    }
    return TreeNode::EqualSubTreeContentResolvingExternalReferences(other);
}

std::unique_ptr<TreeNode> TreeRangeNode::CloneWithParent(TreeNode& newParent) const {
    return std::make_unique<TreeRangeNode>(*this, &newParent);
}

void TreeRangeNode::afterInsertAction() {
    range.revalidate();
}

double TreeRangeNode::GetParentRangePercentage() const {
    const HandRangeInTree* parentRange = range.GetParentRange();
    if (parentRange == nullptr) return 0.0;
    const double parentCount = parentRange->GetCombinations();
    // Keeps an empty parent range from causing a division by zero. With 30 combinations here and
    // 120 in the parent the result is 0.25.
    if (parentCount <= 0.0) return 0.0;
    return range.GetCombinations() / parentCount;
}

TreeNode* TreeRangeNode::GetFirstChild() {
    return GetChildren().empty() ? nullptr : GetChildren().front().get();
}

const TreeNode* TreeRangeNode::GetFirstChild() const {
    return GetChildren().empty() ? nullptr : GetChildren().front().get();
}

// ----- Free functions -----

TreeRangeNode* getTopmostRangeNode(TreeRangeNode* node) {
    // An internal reference or a folder ends the climb. In range A > internal reference > range B,
    // the topmost node of B is B itself, so B heads a family of its own.
    while (node->GetParent() != nullptr &&
           node->GetParent()->GetNodeType() == TreeNodeType::Range) {
        node = static_cast<TreeRangeNode*>(node->GetParent());
    }
    return node;
}

const TreeRangeNode* getTopmostRangeNode(const TreeRangeNode* node) {
    return getTopmostRangeNode(const_cast<TreeRangeNode*>(node));
}

void forEachRangeNodeChild(TreeNode* node, const std::function<void(TreeRangeNode*)>& function) {
    if (node->GetNodeType() == TreeNodeType::Range) function(static_cast<TreeRangeNode*>(node));
    // The function runs inside this loop for the nodes below, so it must not insert or remove
    // nodes in a child list that is being walked.
    for (const auto& child : node->GetChildren()) forEachRangeNodeChild(child.get(), function);
}

void forEachRangeNodeChild(const TreeNode* node,
                           const std::function<void(const TreeRangeNode*)>& function) {
    if (node->GetNodeType() == TreeNodeType::Range) {
        function(static_cast<const TreeRangeNode*>(node));
    }
    for (const auto& child : node->GetChildren()) {
        // A unique_ptr yields a non-const pointer even from a const node; the cast selects the
        // const overload.
        forEachRangeNodeChild(static_cast<const TreeNode*>(child.get()), function);
    }
}

void forEachRangeNode(TreeRangeNode* node, const std::function<void(TreeRangeNode*)>& function) {
    forEachRangeNodeChild(static_cast<TreeNode*>(getTopmostRangeNode(node)), function);
}

void forEachRangeNode(const TreeRangeNode* node,
                      const std::function<void(const TreeRangeNode*)>& function) {
    forEachRangeNodeChild(static_cast<const TreeNode*>(getTopmostRangeNode(node)), function);
}

std::vector<TreeRangeNode*> rangeNodesAnEditMayChange(TreeRangeNode& node) {
    TreeNode* top = &node;
    TreeNode* parent = node.GetParent();
    // Siblings matter only below a range or an internal reference. For A in range P with children
    // A and B, the result is P, A, B and whatever lies below them, in pre-order; under a folder it
    // is A and its own subtree.
    if (parent != nullptr && (parent->GetNodeType() == TreeNodeType::Range ||
                              parent->GetNodeType() == TreeNodeType::InternalReference)) {
        top = parent;
    }
    std::vector<TreeRangeNode*> nodes;
    forEachRangeNodeChild(top, [&](TreeRangeNode* ranged) { nodes.push_back(ranged); });
    return nodes;
}

bool editChangesNoOtherRange(const TreeRangeNode& node) {
    const TreeNode* parent = node.GetParent();
    // Siblings are not counted here: an exclusive node with such a parent gets false even as an
    // only child.
    if (node.IsExclusive() && parent != nullptr &&
        (parent->GetNodeType() == TreeNodeType::Range ||
         parent->GetNodeType() == TreeNodeType::InternalReference)) {
        return false;
    }
    int below = 0;
    forEachRangeNodeChild(static_cast<const TreeNode*>(&node),
                          [&](const TreeRangeNode*) { ++below; });
    // The walk visits the node itself too, so 1 means that no range lies below it; folders and
    // references are not counted.
    return below == 1;
}

}  // namespace backend::range
