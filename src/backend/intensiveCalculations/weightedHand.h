#pragma once

// One weight group of a player's range as the engine takes it: the weight in thousandths
// (1000 = full weight) and the group's hands as technical range text (comma-separated class
// tokens such as AKs, AKo, AA and explicit hands such as AdKh; empty when the group holds
// nothing). One player's range is a vector of them, one per weight group; the engine takes the
// ranges of up to kMaxPlayers positions.

#include <cstddef>
#include <string>
#include <vector>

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

// One list of weight groups per player position; an empty list is an empty seat.
using WeightedRanges = std::vector<std::vector<WeightedHand<double>>>;

// The most player positions of every engine road; positions beyond it are ignored.
inline constexpr std::size_t kMaxPlayers = 10;

}  // namespace backend::intensiveCalculations
