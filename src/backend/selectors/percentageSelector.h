#pragma once

// Selects a band of percentages (the best 10 %, 5 % to 10 %, ...) of all 1326 combinations as
// whole starting-hand classes, walking the 169 classes in the range model's preflop order
// (backend/range/preflopOrder.h, which range text reads as well).

#include "backend/range/preflopOrder.h"

namespace backend::range {
class HandRange;
}

namespace backend::selectors {

class PercentageSelector {
public:
    // Only one order exists; every caller passes 0.
    enum RangeOrder : int { StandardPreflopOrder = 0 };

    // The 169 classes from strongest to weakest, comma-separated (the range model's order).
    static constexpr const char* preflopOrder = backend::range::kPreflopOrder;

    explicit PercentageSelector(RangeOrder rangeOrder);

    void SetRangeOrder(RangeOrder rangeOrder);
    RangeOrder GetRangeOrder() const { return rangeOrder; }

    // from and to are fractions of all combinations (0.1 for 10 %), clamped to 0 to 1 (NaN
    // counts as 0). The classes whose running combination count lies from round(from * 1326) up
    // to round(to * 1326) become exactly the content of the range's group of that weight.
    void Select(double from, double to, backend::range::HandRange& range, int weight);

private:
    RangeOrder rangeOrder;
};

}  // namespace backend::selectors
