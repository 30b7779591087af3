#pragma once

// Views of a range as lists of two-card masks (engine card encoding) and as the engine's
// per-player input. All are built on the caller's stack around one call; the range must outlive
// them.

#include <random>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/weightedHand.h"
#include "backend/range/handRangeStringAccessor.h"

namespace backend::range {

class HandRange;

class HandRangeBinaryAccessor {
public:
    explicit HandRangeBinaryAccessor(const HandRange& range);

    // Every combination of the group as a two-card mask: classes in grid order, within a class
    // in ascending suit-pair bit order; empty when the group is missing or empty.
    std::vector<unsigned long long> GetHandsBinary(int weight) const;

private:
    const HandRange& range;
};

class HandRangeBinaryManipulator {
public:
    explicit HandRangeBinaryManipulator(HandRange& range);

    // Each two-card mask ends at that weight, removed from every other group. Masks that are not
    // two distinct cards are skipped. No group is purged.
    void AddHands(const std::vector<unsigned long long>& hands, int weight);

private:
    HandRangeBinaryAccessor accessor;
    HandRange* range;
};

class HandRangeWeightedStringsAccessor {
public:
    explicit HandRangeWeightedStringsAccessor(const HandRange& range);

    // One record per existing weight group, in the range's order of used weights: the weight and
    // the group's technical text (empty for an empty group).
    std::vector<backend::intensiveCalculations::WeightedHand<double>> GetWeighedHands() const;

    // The text of one hand (lower card first, as AdKs) drawn with probability proportional to its
    // weight; the empty text when the range holds no hand of weight above 0. The first form
    // seeds a new generator from the random device, the second draws from the caller's.
    std::string PickRandomHand() const;
    std::string PickRandomHand(std::mt19937& generator) const;

private:
    HandRangeStringAccessor accessor;
    const HandRange* range;
};

// Weighted number of the range's combinations that share no card with the given cards.
double getCombinationsDiscountedByCards(const HandRange* range,
                                        const std::vector<unsigned long long>& cards);

}  // namespace backend::range
