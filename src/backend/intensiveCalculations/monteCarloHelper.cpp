/*
 * Draws a hand in two steps: a weighted choice of a group through a table of cumulative weights,
 * then a uniform choice within that group. The tables are built once per position, and a draw only
 * reads them. A group's index is the same in all three tables, which is what lets the index found
 * by the search select the hands.
 */
#include "backend/intensiveCalculations/monteCarloHelper.h"

#include <algorithm>

namespace backend::intensiveCalculations::monteCarloHelper {

// Finds the first entry not below x, steps back if it is larger, then moves past equal entries.
// With {0, 500, 500, 800}, 499 gives 0 and 500 gives 2, skipping the zero-width group 1. x must be
// below the last entry to name a real group.
std::size_t getWeightGroupByIndex(std::uint64_t x, const std::vector<std::uint64_t>& cumulative) {
    if (cumulative.empty()) return 0;
    const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), x);
    std::size_t r = static_cast<std::size_t>(it - cumulative.begin());
    if (r == cumulative.size() || cumulative[r] != x) r = r == 0 ? 0 : r - 1;
    while (r + 1 < cumulative.size() && cumulative[r + 1] == cumulative[r]) ++r;
    return r;
}

namespace details {

// Appends to the inner vectors, so they must come in empty.
void createMonteCarloStructures(std::vector<std::vector<int>>& weights,
                                std::vector<std::vector<std::vector<CardMask>>>& groupHands,
                                std::vector<std::vector<std::uint64_t>>& cumulative,
                                const std::vector<std::vector<WeightedHand<double>>>& ranges,
                                unsigned long positions) {
    weights.resize(positions);
    groupHands.resize(positions);
    cumulative.resize(positions);
    for (unsigned long p = 0; p < positions && p < ranges.size(); ++p) {
        cumulative[p].push_back(0);
        for (const auto& group : ranges[p]) {
            const int weight = static_cast<int>(group.weight * 1000.0);
            std::vector<CardMask> hands = getCardsInOne(group.hands, 0);
            // The span grows with the number of hands, so each hand carries the full group weight:
            // 0.5 with 6 hands spans 500 * 6 = 3000. A weight that truncates to 0 keeps its index
            // but has no width.
            const std::uint64_t groupTotal =
                weight > 0 ? static_cast<std::uint64_t>(weight) * hands.size() : 0;
            weights[p].push_back(weight);
            groupHands[p].push_back(std::move(hands));
            cumulative[p].push_back(cumulative[p].back() + groupTotal);
        }
    }
}

CardMask getRandomHand(const std::vector<std::uint64_t>& cumulative,
                       const std::vector<std::vector<CardMask>>& groupHands,
                       std::mt19937& generator,
                       std::uniform_int_distribution<std::uint64_t>& distribution,
                       unsigned long& group) {
    // The distribution has to cover 0 to the last cumulative entry minus 1.
    const std::uint64_t x = distribution(generator);
    group = static_cast<unsigned long>(getWeightGroupByIndex(x, cumulative));
    const auto& hands = groupHands[group];
    std::uniform_int_distribution<int> pick(0, static_cast<int>(hands.size()) - 1);
    return hands[static_cast<std::size_t>(pick(generator))];
}

}  // namespace details
}  // namespace backend::intensiveCalculations::monteCarloHelper
