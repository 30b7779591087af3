/*
 * Turns a plain range into the figures of the matrix cells: each cell counts its live combinations
 * per weight and keeps their weighted sum, their average weight and the colours for that average.
 * A new range or an update recomputes all cells from one list of weight groups, while painting
 * recomputes cell by cell and compares each with its earlier state. The suit table model is given
 * the same range and gets its cell from hovering.
 */
#include "ui/model/handMatrix/handMatrixSimpleModel.h"

#include <utility>
#include <vector>

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/range/handRange.h"
#include "ui/model/handMatrix/handClassCards.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"

namespace ui {

using backend::range::HandRange;

class HandMatrixSimpleModelPrivate : public HandMatrixModelPrivateBase {
public:
    using Groups = std::vector<std::pair<int, const HandRange::HandGroup*>>;

    // The pointers lead into the range, so the list is used at once and not kept across edits.
    Groups groupsOfRange() const;
    void computeCell(int cell, const Groups& groups);

    // Borrowed and may be null. groupsOfRange dereferences it unchecked, so callers test it first.
    HandRange* range = nullptr;
};

HandMatrixSimpleModelPrivate::Groups HandMatrixSimpleModelPrivate::groupsOfRange() const {
    Groups groups;
    for (const int weight : range->GetUsedWeights()) {
        if (const HandRange::HandGroup* group = range->GetHands(weight)) {
            groups.emplace_back(weight, group);
        }
    }
    return groups;
}

// Four live combinations at weight 1000 and two at 500 give a share of 4.0 + 1.0 = 5.0 and an
// average of 5000 / 6, cut to 833.
void HandMatrixSimpleModelPrivate::computeCell(int cell, const Groups& groups) {
    HandMatrixItemInfo& item = items[static_cast<std::size_t>(cell)];
    // Saved before any change, because SetSelection compares the new item with this copy to learn
    // whether the cell changed.
    previousItems[static_cast<std::size_t>(cell)] = item;
    item.weight = 0;
    // front() below needs an entry.
    if (item.groupWeights.empty()) item.groupWeights.push_back(SuitTableGroupWeight{});

    const int index = item.handIndex;
    const handClassCards::HandClass handClass = handClassCards::handClassOf(index);
    const unsigned live = ~handClassCards::blockedSuitPairs(GetDiscountingCardsMerged(),
                                                            handClass.highRank, handClass.lowRank);
    double share = 0;
    long long weightSum = 0;
    int count = 0;
    for (const auto& [weight, group] : groups) {
        const unsigned suits =
            static_cast<unsigned>((*group)[static_cast<std::size_t>(index)].suits.suits);
        const int liveCount = backend::algorithms::getNumberOfSetBits(suits & live);
        share += liveCount * weight / 1000.0;
        weightSum += static_cast<long long>(weight) * liveCount;
        count += liveCount;
    }
    item.groupWeights.front().weight = share;
    // With no live combination the average is 0, which also avoids a division by zero.
    item.weight = count > 0 ? static_cast<int>(weightSum / count) : 0;

    if (weightGroupModel != nullptr) {
        const HandRangeWeightGroupStyle style = weightGroupModel->GetWeightStyle(item.weight);
        item.weightColorFrom = style.from;
        item.weightColorTo = style.to;
    }
}

HandMatrixSimpleModel::HandMatrixSimpleModel(HandRange* range, QObject* parent)
    : HandMatrixModelBase(std::make_unique<HandMatrixSimpleModelPrivate>(), parent) {
    companion().range = range;
    // Index -1 leaves the suit table without a cell to describe until one is hovered.
    d->suitInfoTableModel->SetHandRange(range, -1);
    if (range != nullptr) computeAllCells();
}

HandMatrixSimpleModel::~HandMatrixSimpleModel() = default;

// The constructor put this type into d, which makes the static cast valid.
HandMatrixSimpleModelPrivate& HandMatrixSimpleModel::companion() const {
    return static_cast<HandMatrixSimpleModelPrivate&>(*d);
}

HandRange* HandMatrixSimpleModel::GetHandRange() const {
    return companion().range;
}

void HandMatrixSimpleModel::computeAllCells() {
    HandMatrixSimpleModelPrivate& p = companion();
    const HandMatrixSimpleModelPrivate::Groups groups = p.groupsOfRange();
    for (int cell = 0; cell < HandMatrixModelPrivateBase::CELLS; ++cell)
        p.computeCell(cell, groups);
}

void HandMatrixSimpleModel::SetHandRange(HandRange* range) {
    companion().range = range;
    d->suitInfoTableModel->SetHandRange(range, -1);
    if (range != nullptr) computeAllCells();
    emitWholeMatrixChanged();
}

void HandMatrixSimpleModel::UpdateHandRange() {
    if (companion().range != nullptr) computeAllCells();
    emitWholeMatrixChanged();
}

void HandMatrixSimpleModel::UpdateHandRangeByDiscountingCardsDelta() {
    if (companion().range != nullptr && !companion().GetDiscountingCardsDelta().empty()) {
        computeAllCells();
    }
}

void HandMatrixSimpleModel::SetSelection(const QItemSelection& selection, bool selectPositively) {
    HandMatrixSimpleModelPrivate& p = companion();
    if (p.range == nullptr) return;
    paintSelection(selection, selectPositively, *p.range, [&p](int cell) {
        // Painting can change which weights the range uses, so the groups are read again for each
        // cell.
        p.computeCell(cell, p.groupsOfRange());
        return p.items[static_cast<std::size_t>(cell)] !=
               p.previousItems[static_cast<std::size_t>(cell)];
    });
}

bool HandMatrixSimpleModel::IsSelected(const QModelIndex& index) const {
    const HandRange* range = companion().range;
    const int handIndex = handIndexOf(index);
    if (range == nullptr || handIndex < 0) return false;
    // Card removal plays no part here: a class held at 500 alone is not selected, while one held
    // in full but wholly blocked still is.
    const backend::range::Element* element =
        range->GetHand(handIndex, HandRange::FULL_WEIGHT_NUMBER);
    return element != nullptr && element->suits.suits != 0;
}

void HandMatrixSimpleModel::SetHoveredItem(const QModelIndex& index) {
    d->suitInfoTableModel->SetIndex(handIndexOf(index));
}

}  // namespace ui
