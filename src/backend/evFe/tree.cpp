#include "backend/evFe/tree.h"

namespace backend::evFe {

Tree::Tree(const TableProperties* tableProperties,
           std::vector<backend::range::TreeRangeNode*> baseRangeNodes,
           std::vector<double> stackSizes, double potSize)
    : root(std::make_unique<RootNode>(tableProperties, std::move(baseRangeNodes),
                                      std::move(stackSizes), potSize)) {}

Tree& Tree::operator=(Tree&& other) noexcept {
    if (this != &other) {
        std::unique_ptr<RootNode> taken = std::move(other.root);
        root = std::move(taken);
    }
    return *this;
}

void Tree::Clear() {
    if (!root) return;
    while (!root->GetChildren().empty()) root->releaseChild(root->GetChildren().front().get());
}

}  // namespace backend::evFe
