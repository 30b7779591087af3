/*
 * Gives the tree its root and counts, moves and clears the nodes below it.
 */
#include "backend/evFe/tree.h"

namespace backend::evFe {

Tree::Tree(const TableProperties* tableProperties,
           std::vector<backend::range::TreeRangeNode*> baseRangeNodes,
           std::vector<double> stackSizes, double potSize)
    : root(std::make_unique<RootNode>(tableProperties, std::move(baseRangeNodes),
                                      std::move(stackSizes), potSize)) {}

Tree& Tree::operator=(Tree&& other) noexcept {
    if (this != &other) {
        // The other tree is already without root when the assignment below destroys the old
        // hierarchy.
        std::unique_ptr<RootNode> taken = std::move(other.root);
        root = std::move(taken);
    }
    return *this;
}

std::size_t countTreeNodes(const TreeNode& node, std::size_t limit) {
    std::size_t count = 0;
    std::vector<const TreeNode*> open{&node};
    // An explicit stack keeps deep trees off the call stack.
    while (!open.empty()) {
        const TreeNode* current = open.back();
        open.pop_back();
        // With limit 3 the fourth node ends the count and 4 is returned.
        if (++count > limit) return limit + 1;
        for (const auto& child : current->GetChildren()) open.push_back(child.get());
    }
    return count;
}

void Tree::Clear() {
    // A default-constructed or moved-from tree has no root.
    if (!root) return;
    while (!root->GetChildren().empty()) root->releaseChild(root->GetChildren().front().get());
}

}  // namespace backend::evFe
