/*
 * Fills one weight group of a hand range with the starting-hand classes of a percentage band,
 * gathering them in a scratch range first.
 */
#include "backend/selectors/percentageSelector.h"

#include "backend/range/handRange.h"

namespace backend::selectors {

using backend::range::Element;
using backend::range::HandRange;

PercentageSelector::PercentageSelector(RangeOrder rangeOrder) : rangeOrder(rangeOrder) {}

void PercentageSelector::SetRangeOrder(RangeOrder order) {
    rangeOrder = order;
}

void PercentageSelector::Select(double from, double to, HandRange& range, int weight) {
    HandRange scratch;
    for (const Element& element : backend::range::classesInPercentageBand(from, to))
        scratch.SetSuits(element.index, element.suits.maxSuits, HandRange::FULL_WEIGHT_NUMBER);
    // The scratch range merges the classes into one hand set, handed over in a single call.
    range.SetHands(*scratch.GetHands(HandRange::FULL_WEIGHT_NUMBER), weight, -1);
}

}  // namespace backend::selectors
