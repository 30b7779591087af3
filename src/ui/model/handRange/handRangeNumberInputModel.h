#pragma once

// Sets one weight group of a range to a band of the preflop order, given as the share of all
// 1326 combinations from which (lower) and up to which (upper) the band reaches.

#include <QObject>
#include <functional>

#include "backend/selectors/percentageSelector.h"

namespace backend::range {
class HandRange;
}

namespace ui {

class HandRangeNumberInputModel : public QObject {
    Q_OBJECT

public:
    explicit HandRangeNumberInputModel(backend::range::HandRange* range, QObject* parent = nullptr);

    // Fractions 0 to 1. Setting the value it already has does nothing; a lower value above the
    // upper one drags the upper one along (and the other way round).
    void SetLowerPercentage(double lower);
    void SetUpperPercentage(double upper);
    double GetLowerPercentage() const { return lowerPercentage; }
    double GetUpperPercentage() const { return upperPercentage; }
    // The weight group (thousandths) the band is written into.
    void SetWeight(int weight) { this->weight = weight; }
    int GetWeight() const { return weight; }
    void SetRange(backend::range::HandRange* range);
    backend::range::HandRange* GetHandRange() const { return range; }
    // Asked with the range as a band at a weight the range has no group of would leave it,
    // before the range changes; false refuses the band: the range stays as it was, and the band
    // goes back to what it was (bandKept). Null admits every band.
    void SetChangeGuard(std::function<bool(const backend::range::HandRange& changed)> guard) {
        changeGuard = std::move(guard);
    }

public slots:
    // The range was changed elsewhere: the band no longer describes it.
    void onRangeChangedByModel();

signals:
    void percentageChanged(double lowerPercentage, double upperPercentage);
    void numberInputModelInvalidated();
    // A band was refused: the range is unchanged and the band is back at these fractions.
    void bandKept(double lowerPercentage, double upperPercentage);

private:
    // Writes the band into the range; a refused band puts back the fractions it had.
    void select(double lowerBefore, double upperBefore);

    double lowerPercentage = 0;
    double upperPercentage = 0;
    int weight = 1000;
    backend::range::HandRange* range = nullptr;
    std::function<bool(const backend::range::HandRange& changed)> changeGuard;
    backend::selectors::PercentageSelector selector{
        backend::selectors::PercentageSelector::StandardPreflopOrder};
};

}  // namespace ui
