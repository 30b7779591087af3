#include "backend/selectors/percentageSelector.h"

#include <cmath>
#include <string>

#include "backend/range/handRange.h"

namespace backend::selectors {

using backend::range::Element;
using backend::range::HandRange;

PercentageSelector::PercentageSelector(RangeOrder rangeOrder) : rangeOrder(rangeOrder) {
    updateLookupTable();
}

void PercentageSelector::SetRangeOrder(RangeOrder order) {
    rangeOrder = order;
    updateLookupTable();
}

void PercentageSelector::updateLookupTable() {
    elements.clear();
    combinations.clear();
    const std::string order = preflopOrder;
    std::size_t start = 0;
    while (start < order.size()) {
        std::size_t end = order.find(',', start);
        if (end == std::string::npos) end = order.size();
        const std::string text = order.substr(start, end - start);
        start = end + 1;
        if (text.size() < 2) continue;
        if (text[0] == text[1]) {
            elements.emplace_back(text[0], text[1], Element::Suits::pair);
            combinations.push_back(6);
        } else if (text.size() > 2 && text[2] == 's') {
            elements.emplace_back(text[0], text[1], Element::Suits::suited);
            combinations.push_back(4);
        } else {
            elements.emplace_back(text[0], text[1], Element::Suits::offsuit);
            combinations.push_back(12);
        }
    }
}

namespace {
double clampFraction(double value) {
    if (std::isnan(value) || value < 0.0) return 0.0;
    return value > 1.0 ? 1.0 : value;
}
}  // namespace

void PercentageSelector::Select(double from, double to, HandRange& range, int weight) {
    from = clampFraction(from);
    to = clampFraction(to);
    const int upper = static_cast<int>(to * 1326.0 + 0.5);
    const int lower = static_cast<int>(from * 1326.0 + 0.5);
    HandRange scratch;
    int cumulative = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        cumulative += combinations[i];
        if (cumulative > upper) break;
        if (cumulative >= lower) {
            scratch.SetSuits(elements[i].index, elements[i].suits.maxSuits,
                             HandRange::FULL_WEIGHT_NUMBER);
        }
    }
    range.SetHands(*scratch.GetHands(HandRange::FULL_WEIGHT_NUMBER), weight, -1);
}

}  // namespace backend::selectors
