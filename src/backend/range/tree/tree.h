#pragma once

// A range tree: a Base root holding folders, ranges and references. The root is never null; a
// moved-from or cleared tree has a fresh empty root. Trees are values: copying one clones every
// node.

#include <memory>

#include "backend/range/tree/treeNode.h"

namespace backend::range {

class TreeRangeNode;

class Tree {
public:
    Tree();
    Tree(const Tree& other);
    Tree& operator=(const Tree& other);
    Tree(Tree&& other);
    Tree& operator=(Tree&& other);
    ~Tree();

    // Replaces the root by a new empty Base root; the old subtree is destroyed.
    void Clear();
    // True when the root has no children.
    bool IsEmpty() const;
    bool EqualsResolvingExternalReferences(const Tree& other) const;

    const TreeNode& GetRoot() const { return *root; }
    TreeNode& GetRoot() { return *root; }

private:
    std::unique_ptr<TreeNode> root;
};

// The root's first child as a range node (single-range trees). Throws std::logic_error when the
// root has no child or its first child is not a range node.
TreeRangeNode* getRootsFirstChildAsRangeNode(const Tree& tree);

// The given node, reached from the tree's root by its place, so that a holder of the tree may
// change it; null when the node is not in this tree.
TreeNode* nodeInTree(Tree& tree, const TreeNode& node);

}  // namespace backend::range
