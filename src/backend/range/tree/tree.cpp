/*
 * Owns a range tree through its root and makes whole trees behave as values. Copies clone the root
 * with everything below it, while moves hand the root over and leave a new empty one behind, so
 * the other methods dereference root without a null check.
 */
#include "backend/range/tree/tree.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "backend/range/tree/treeRangeNode.h"

namespace backend::range {

Tree::Tree() : root(std::make_unique<TreeNode>()) {}

Tree::Tree(const Tree& other) : root(other.root->Clone()) {}

Tree& Tree::operator=(const Tree& other) {
    // Cloning comes before the swap, so a clone that throws leaves this tree as it was, and
    // assigning a tree to itself works.
    std::unique_ptr<TreeNode> copy = other.root->Clone();
    std::swap(root, copy);
    return *this;  // the old root is destroyed with copy
}

Tree::Tree(Tree&& other) : root(std::exchange(other.root, std::make_unique<TreeNode>())) {}

Tree& Tree::operator=(Tree&& other) {
    if (this == &other) return *this;
    // Allocated first: if this throws, both trees still have their roots.
    std::unique_ptr<TreeNode> fresh = std::make_unique<TreeNode>();
    root = std::exchange(other.root, std::move(fresh));
    return *this;
}

Tree::~Tree() = default;

void Tree::Clear() {
    root = std::make_unique<TreeNode>();
}

bool Tree::IsEmpty() const {
    return root->GetChildren().empty();
}

bool Tree::EqualsResolvingExternalReferences(const Tree& other) const {
    return root->EqualSubTreeContentResolvingExternalReferences(*other.root);
}

TreeRangeNode* getRootsFirstChildAsRangeNode(const Tree& tree) {
    const auto& children = tree.GetRoot().GetChildren();
    if (children.empty() || children.front()->GetNodeType() != TreeNodeType::Range) {
        throw std::logic_error("The tree's first node is not a range node.");
    }
    return static_cast<TreeRangeNode*>(children.front().get());
}

// Turns a const node into a mutable one without a cast, by recording child indexes on the way up
// and following them down from the mutable root. For the second child of the root's first child,
// path is {1, 0} and is read backwards; for the root itself it is empty.
TreeNode* nodeInTree(Tree& tree, const TreeNode& node) {
    // The child indexes from the node up to its top.
    std::vector<std::size_t> path;
    const TreeNode* top = &node;
    for (; top->GetParent() != nullptr; top = top->GetParent()) {
        const auto& siblings = top->GetParent()->GetChildren();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == top) {
                path.push_back(i);
                break;
            }
        }
    }
    if (top != &tree.GetRoot()) return nullptr;
    TreeNode* reached = &tree.GetRoot();
    for (auto step = path.rbegin(); step != path.rend(); ++step)
        reached = reached->GetChildren()[*step].get();
    return reached;
}

}  // namespace backend::range
