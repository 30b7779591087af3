/*
 * Computes the figures of one range on demand from borrowed pointers to the range and, when it
 * sits in a tree, to its node. No result is cached: setters store an input, numbersChanged tells
 * views to read again, and the getters then repeat the discounting with the cards known at that
 * moment. Overrides set from outside win over computed values. The parent share starts from the
 * node, so a model given a bare range can show it only through the override.
 */
#include "ui/model/handRange/statsModel.h"

#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handRange/parentRange.h"

namespace ui {

namespace {
constexpr double ALL_COMBINATIONS = 1326.0;
}

StatsModel::StatsModel(const backend::range::HandRange* handRange, QObject* parent)
    : QObject(parent), range(handRange) {}

// Neither pointer is owned: the node has to live as long as this model uses it. A null node also
// leaves the range null, and the computed figures are then 0.
StatsModel::StatsModel(const backend::range::TreeRangeNode* rangeNode, QObject* parent)
    : QObject(parent),
      range(rangeNode != nullptr ? &rangeNode->GetRange() : nullptr),
      node(rangeNode) {}

double StatsModel::liveCombinations(const backend::range::HandRange& of) const {
    return backend::range::getCombinationsDiscountedByCards(&of, GetDiscountingCards());
}

double StatsModel::GetUndiscountedCombinations() const {
    return range != nullptr ? range->GetCombinations() : 0.0;
}

double StatsModel::GetDiscountedCombinations() const {
    if (overridingDiscountedCombinations) return *overridingDiscountedCombinations;
    return range != nullptr ? liveCombinations(*range) : 0.0;
}

double StatsModel::GetUndiscountedRangePercentage() const {
    return range != nullptr ? range->GetRangePercentage() : 0.0;
}

// An overriding count is enough here even without a range: 663 combinations give 663 / 1326 = 0.5.
double StatsModel::GetDiscountedRangePercentage() const {
    if (range == nullptr && !overridingDiscountedCombinations) return 0.0;
    return GetDiscountedCombinations() / ALL_COMBINATIONS;
}

double StatsModel::GetParentRangePercentage() const {
    if (overridingParentPercentage) return *overridingParentPercentage;
    const parentRange::Lookup parent = parentRange::find(node);
    if (parent.kind != parentRange::Lookup::Kind::Available) return 0.0;
    if (parent.range->GetCombinations() == 0.0) return 0.0;
    const double parentLive = liveCombinations(*parent.range);
    // Every parent combination touches a known card: nothing to measure against.
    if (parentLive <= 0.0) return 0.0;
    // The numerator may be the override: 30 own combinations against 120 live parent ones give
    // 0.25.
    return GetDiscountedCombinations() / parentLive;
}

// Tells a share that is really 0 from one that does not exist. A parent whose combinations are all
// blocked by known cards still counts as available, with a share of 0.
bool StatsModel::IsParentRangePercentageAvailable() const {
    if (overridingParentPercentage) return true;
    const parentRange::Lookup parent = parentRange::find(node);
    if (parent.kind != parentRange::Lookup::Kind::Available) return false;
    return parent.range->GetCombinations() != 0.0;
}

void StatsModel::SetOverridingParentPercentageLabel(const QString& label) {
    overridingParentPercentageLabel = label;
}

void StatsModel::SetOverridingParentPercentage(double percentage) {
    overridingParentPercentage = percentage;
}

void StatsModel::SetOverridingDiscountedCombinations(double combinations) {
    overridingDiscountedCombinations = combinations;
    emit numbersChanged();
}

void StatsModel::SetEquity(double value) {
    equity = value;
    emit numbersChanged();
}

void StatsModel::SetDiscountingRange(
    const EnvironmentAwareness::PlayerToCardsMap& playersAndCards) {
    SetDiscountingCards(playersAndCards);
    emit numbersChanged();
}

void StatsModel::SetBoard(std::string board) {
    // The qualified name is needed: a plain SetBoard would call this method again without end.
    EnvironmentAwareness::SetBoard(std::move(board));
    emit numbersChanged();
}

void StatsModel::SetDeadcards(std::string deadcards) {
    EnvironmentAwareness::SetDeadcards(std::move(deadcards));
    emit numbersChanged();
}

void StatsModel::SetRange(const backend::range::HandRange* handRange) {
    range = handRange;
    // A bare range has no place in a tree. Keeping the old node would measure the new range
    // against the former node's parent.
    node = nullptr;
    emit numbersChanged();
}

void StatsModel::SetRangeNode(const backend::range::TreeRangeNode* rangeNode) {
    node = rangeNode;
    range = rangeNode != nullptr ? &rangeNode->GetRange() : nullptr;
    emit numbersChanged();
}

void StatsModel::Update() {
    emit numbersChanged();
}

}  // namespace ui
