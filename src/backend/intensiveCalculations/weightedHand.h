#pragma once

// One weight group of a player's range as the engine takes it: the weight in thousandths
// (1000 = full weight) and the group's hands as technical range text (comma-separated class
// tokens such as AKs, AKo, AA and explicit hands such as AdKh; empty when the group holds
// nothing). One player's range is a vector of them, one per weight group.

#include <string>

namespace backend::intensiveCalculations {

template <typename Weight>
struct WeightedHand {
    Weight weight{};
    std::string hands;
};

template <typename Weight>
bool operator==(const WeightedHand<Weight>& a, const WeightedHand<Weight>& b) {
    return a.weight == b.weight && a.hands == b.hands;
}

template <typename Weight>
bool operator!=(const WeightedHand<Weight>& a, const WeightedHand<Weight>& b) {
    return !(a == b);
}

}  // namespace backend::intensiveCalculations
