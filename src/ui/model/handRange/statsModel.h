#pragma once

// The figures printed under a range: its weighted combinations, those left once the known cards
// (board, dead cards, other players' sure cards) are taken out, their share of all 1326
// combinations and of the parent range, and an equity supplied from outside. Shares are
// fractions 0 to 1. Every figure is computed when asked for; numbersChanged tells views to read
// them again.

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "ui/model/handRange/environmentAwareness.h"

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

class StatsModel : public QObject, public EnvironmentAwareness {
    Q_OBJECT

public:
    explicit StatsModel(const backend::range::HandRange* range, QObject* parent = nullptr);
    explicit StatsModel(const backend::range::TreeRangeNode* node, QObject* parent = nullptr);

    double GetUndiscountedCombinations() const;
    double GetDiscountedCombinations() const;
    double GetUndiscountedRangePercentage() const;
    double GetDiscountedRangePercentage() const;
    // Own live combinations over the parent range's live combinations; 0 for a top-level range,
    // for a parent without combinations and for a parent whose combinations all touch a known
    // card.
    double GetParentRangePercentage() const;
    bool IsParentRangePercentageAvailable() const;

    void SetOverridingParentPercentageLabel(const QString& label);
    const std::optional<QString>& GetOverridingParentRangePercentageLabel() const {
        return overridingParentPercentageLabel;
    }
    void SetOverridingParentPercentage(double percentage);
    void SetOverridingDiscountedCombinations(double combinations);
    void SetEquity(double equity);
    const std::optional<double>& GetEquity() const { return equity; }
    void ClearEquity() { equity.reset(); }

    void SetDiscountingRange(const EnvironmentAwareness::PlayerToCardsMap& playersAndCards);
    void SetBoard(std::string board);
    void SetDeadcards(std::string deadcards);

    const backend::range::HandRange* GetHandRange() const { return range; }
    const backend::range::TreeRangeNode* GetRangeNode() const { return node; }

public slots:
    void SetRange(const backend::range::HandRange* range);
    void SetRangeNode(const backend::range::TreeRangeNode* node);
    void Update();

signals:
    void numbersChanged();

private:
    double liveCombinations(const backend::range::HandRange& of) const;

    const backend::range::HandRange* range = nullptr;
    const backend::range::TreeRangeNode* node = nullptr;
    std::optional<double> equity;
    std::optional<double> overridingDiscountedCombinations;
    std::optional<QString> overridingParentPercentageLabel;
    std::optional<double> overridingParentPercentage;
};

}  // namespace ui
