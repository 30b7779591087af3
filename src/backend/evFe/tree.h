#pragma once

// An EV/FE tree: owns its root and with it the whole node hierarchy.

#include <cstddef>
#include <memory>
#include <vector>

#include "backend/evFe/nodes.h"

namespace backend::evFe {

// Most nodes one tree may hold, the root included: far more than any hand played out node by
// node or imported from a hand history, while the view and the evaluation of a tree grow with
// its size. Every reader of a tree refuses a larger one and every edit keeps within it (the
// orchestrator's handles refuse an addition beyond it).
inline constexpr std::size_t kMaxTreeNodes = 2000;
inline constexpr const char* kTooManyTreeNodesMessage = "An EV/FE tree holds at most 2,000 nodes.";

// The nodes of the subtree at the node, itself included; counting stops once past limit (the
// result is then limit + 1), so that a count costs at most the limit's worth of nodes.
std::size_t countTreeNodes(const TreeNode& node, std::size_t limit = kMaxTreeNodes);

class Tree {
public:
    // No root.
    Tree() = default;
    // A root with the table, the base range nodes (one per player, not owned), the initial stacks
    // and the pot.
    Tree(const TableProperties* tableProperties,
         std::vector<backend::range::TreeRangeNode*> baseRangeNodes, std::vector<double> stackSizes,
         double potSize);
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    // Takes the other tree's root; the other tree is left without root.
    Tree(Tree&& other) noexcept = default;
    // Takes the other tree's root and destroys the old one; the other tree is left without root.
    Tree& operator=(Tree&& other) noexcept;
    ~Tree() = default;

    // Removes and destroys the root's children one by one, the first first; the root with its
    // range nodes, stacks and pot stays.
    void Clear();

    RootNode* GetRoot() { return root.get(); }
    const RootNode* GetRoot() const { return root.get(); }

private:
    std::unique_ptr<RootNode> root;
};

}  // namespace backend::evFe
