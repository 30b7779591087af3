/*
 * Turns two fractions into a band of hands at one weight and writes it into a range held by plain
 * pointer. Both setters store the new fractions first and pass the old pair to select, which
 * writes the band or, when the guard refuses, puts the old pair back.
 */
#include "ui/model/handRange/handRangeNumberInputModel.h"

#include "backend/range/handRange.h"

namespace ui {

HandRangeNumberInputModel::HandRangeNumberInputModel(backend::range::HandRange* handRange,
                                                     QObject* parent)
    : QObject(parent), range(handRange) {}

void HandRangeNumberInputModel::SetLowerPercentage(double lower) {
    if (lower == lowerPercentage) return;
    const double lowerBefore = lowerPercentage;
    const double upperBefore = upperPercentage;
    // A band of 0.1 to 0.3 given a lower value of 0.5 becomes 0.5 to 0.5.
    if (lower > upperPercentage) upperPercentage = lower;
    lowerPercentage = lower;
    select(lowerBefore, upperBefore);
}

void HandRangeNumberInputModel::SetUpperPercentage(double upper) {
    if (upper == upperPercentage) return;
    const double lowerBefore = lowerPercentage;
    const double upperBefore = upperPercentage;
    if (upper < lowerPercentage) lowerPercentage = upper;
    upperPercentage = upper;
    select(lowerBefore, upperBefore);
}

void HandRangeNumberInputModel::select(double lowerBefore, double upperBefore) {
    // Without a range the fractions still move and percentageChanged is still emitted.
    if (range != nullptr) {
        // Only a band at a new weight brings a new weight group: it is tried on a copy first.
        if (changeGuard && !range->WeightGroupExisting(weight)) {
            backend::range::HandRange trial(*range);
            selector.Select(lowerPercentage, upperPercentage, trial, weight);
            if (!changeGuard(trial)) {
                lowerPercentage = lowerBefore;
                upperPercentage = upperBefore;
                emit bandKept(lowerPercentage, upperPercentage);
                return;
            }
        }
        selector.Select(lowerPercentage, upperPercentage, *range, weight);
    }
    emit percentageChanged(lowerPercentage, upperPercentage);
}

void HandRangeNumberInputModel::SetRange(backend::range::HandRange* handRange) {
    // The fractions stay as they were and nothing is written into the new range until a setter
    // changes one.
    range = handRange;
    emit numberInputModelInvalidated();
}

void HandRangeNumberInputModel::onRangeChangedByModel() {
    emit numberInputModelInvalidated();
}

}  // namespace ui
