#include "ui/model/handRange/handRangeNumberInputModel.h"

#include "backend/range/handRange.h"

namespace ui {

HandRangeNumberInputModel::HandRangeNumberInputModel(backend::range::HandRange* handRange,
                                                     QObject* parent)
    : QObject(parent), range(handRange) {}

void HandRangeNumberInputModel::SetLowerPercentage(double lower) {
    if (lower == lowerPercentage) return;
    if (lower > upperPercentage) upperPercentage = lower;
    lowerPercentage = lower;
    select();
}

void HandRangeNumberInputModel::SetUpperPercentage(double upper) {
    if (upper == upperPercentage) return;
    if (upper < lowerPercentage) lowerPercentage = upper;
    upperPercentage = upper;
    select();
}

void HandRangeNumberInputModel::select() {
    if (range != nullptr) selector.Select(lowerPercentage, upperPercentage, *range, weight);
    emit percentageChanged(lowerPercentage, upperPercentage);
}

void HandRangeNumberInputModel::SetRange(backend::range::HandRange* handRange) {
    range = handRange;
    emit numberInputModelInvalidated();
}

void HandRangeNumberInputModel::onRangeChangedByModel() {
    emit numberInputModelInvalidated();
}

}  // namespace ui
