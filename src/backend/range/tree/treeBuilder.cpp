/*
 * Builds a tree with one range: the node is inserted first and its range is then filled in place
 * from the text, so when reading the text throws, the half-built tree is destroyed with its
 * unique_ptr.
 */
#include "backend/range/tree/treeBuilder.h"

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"

namespace backend::range::treeBuilder {

std::unique_ptr<Tree> buildSingleRangeTree(const std::string& name, const std::string& rangeText,
                                           bool exclusive) {
    auto tree = std::make_unique<Tree>();
    TreeRangeNode* node =
        tree->GetRoot().AddChild<TreeRangeNode>(name, exclusive, TreeRangeNode::StandardColor);
    // Directly below the root: no tree rule limits the range.
    HandRangeStringManipulator(node->GetRange()).SetRangeByUserString(rangeText);
    return tree;
}

}  // namespace backend::range::treeBuilder
