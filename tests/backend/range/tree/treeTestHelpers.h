#pragma once

// Small helpers shared by the range tree tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/range/element.h"
#include "backend/range/handRange.h"
#include "backend/range/rangeTestHelpers.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"

namespace treetest {

using backend::range::ColorPair;
using backend::range::HandRange;
using backend::range::TreeNode;
using backend::range::TreeRangeNode;

// Grid index and one-bit suit-pair mask of a single hand such as "AsKs".
struct Combination {
    int index;
    int suits;
};

inline Combination combination(const std::string& hand) {
    const backend::range::Element element(rangetest::hand(hand));
    return {element.index, element.suits.suits};
}

// The weight of the range's group that holds the hand, 0 when no group does.
inline int weightOf(const HandRange& range, const std::string& hand) {
    return range.GetWeightOfHand(rangetest::hand(hand));
}

inline void setWeight(TreeRangeNode& node, const std::string& hand, int weight) {
    const Combination c = combination(hand);
    node.GetRange().AddSuits(c.index, c.suits, weight);
}

// A range node without colour appended to the parent.
inline TreeRangeNode* addRange(TreeNode& parent, const std::string& name, bool exclusive = false) {
    return parent.AddChild<TreeRangeNode>(name, exclusive, ColorPair{});
}

// The weighted count recomputed from the groups, independent of the range's cache.
inline double bruteForceCount(const HandRange& range) {
    double sum = 0.0;
    for (const int weight : range.GetUsedWeights()) {
        for (const auto& element : *range.GetHands(weight)) {
            sum += weight * element.GetNumberOfCombinations() / 1000.0;
        }
    }
    return sum;
}

}  // namespace treetest
