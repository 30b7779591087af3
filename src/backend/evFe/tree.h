#pragma once

// An EV/FE tree: owns its root and with it the whole node hierarchy.

#include <memory>
#include <vector>

#include "backend/evFe/nodes.h"

namespace backend::evFe {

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
