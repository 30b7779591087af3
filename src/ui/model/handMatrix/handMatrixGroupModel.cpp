/*
 * Computes the cells of a range node's matrix from a snapshot of the tree: the known cards, the
 * groups of the parent range and those of each range shown. A full recomputation takes one
 * snapshot for all cells, while painting takes a new one for each painted cell. computeCell
 * updates the cell in place, keeps its former state beside it and reports a difference, from which
 * the callers decide what to signal. Snapshots hold bare pointers into the ranges, so they must
 * not be used after those ranges change.
 */
#include "ui/model/handMatrix/handMatrixGroupModel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handClassCards.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/rangeColors.h"

namespace ui {

namespace {

using backend::range::HandRange;
using backend::range::TreeNodeType;

// What one recomputation reads of the tree, gathered once: the known cards, the parent range's
// groups and, per shown range, its groups and colours.
struct ShownRange {
    bool current = false;
    QColor from;
    QColor to;
    std::vector<std::pair<int, const HandRange::HandGroup*>> groups;
};

struct Snapshot {
    unsigned long long knownCards = 0;
    // Kept apart from the list of groups because a parent range without any group still excludes
    // every class, whereas having no parent range excludes none.
    bool hasParentRange = false;
    std::vector<const HandRange::HandGroup*> parentGroups;
    std::vector<ShownRange> shown;
};

void addGroups(const HandRange& range,
               std::vector<std::pair<int, const HandRange::HandGroup*>>& out) {
    for (const int weight : range.GetUsedWeights()) {
        if (const HandRange::HandGroup* group = range.GetHands(weight))
            out.emplace_back(weight, group);
    }
}

void addShown(const backend::range::TreeRangeNode& shown, const backend::range::TreeRangeNode& own,
              Snapshot& snapshot) {
    ShownRange entry;
    // The node is recognised by its address, so a sibling with the same colour and hands is not
    // mistaken for it.
    entry.current = &shown == &own;
    entry.from = rangeColors::fromColorOf(shown.GetColor());
    entry.to = rangeColors::toColorOf(shown.GetColor());
    addGroups(shown.GetRange(), entry.groups);
    snapshot.shown.push_back(std::move(entry));
}

Snapshot snapshotOf(const backend::range::TreeRangeNode& node, unsigned long long knownCards) {
    Snapshot snapshot;
    snapshot.knownCards = knownCards;
    const backend::range::TreeNode* parent = node.GetParent();
    // A node without a parent is handled like one below a base node: it is shown alone and without
    // a parent range.
    const TreeNodeType parentType = parent != nullptr ? parent->GetNodeType() : TreeNodeType::Base;
    const HandRange* parentRange = nullptr;
    if (parentType == TreeNodeType::Range) {
        parentRange = &static_cast<const backend::range::TreeRangeNode*>(parent)->GetRange();
    } else if (parentType == TreeNodeType::InternalReference) {
        const auto* target =
            static_cast<const backend::range::TreeRangeInternalReferenceNode*>(parent)->GetTarget();
        // A reference without a target leaves no parent range, so no class is marked as outside
        // it. The siblings are still shown, because that choice below rests on the parent's type.
        if (target != nullptr) parentRange = &target->GetRange();
    }
    if (parentRange != nullptr) {
        snapshot.hasParentRange = true;
        for (const int weight : parentRange->GetUsedWeights()) {
            if (const HandRange::HandGroup* group = parentRange->GetHands(weight)) {
                snapshot.parentGroups.push_back(group);
            }
        }
    }
    if (parentType == TreeNodeType::Range || parentType == TreeNodeType::InternalReference) {
        // The node's own entry comes from this loop as well, so the entries of a cell follow the
        // order of the children.
        for (const auto& child : parent->GetChildren()) {
            if (child->GetNodeType() != TreeNodeType::Range) continue;
            addShown(*static_cast<const backend::range::TreeRangeNode*>(child.get()), node,
                     snapshot);
        }
    } else {
        addShown(node, node, snapshot);
    }
    return snapshot;
}

}  // namespace

class HandMatrixGroupModelPrivate : public HandMatrixModelPrivateBase {
public:
    // Recomputes one cell from the snapshot (none without a node); returns whether it changed.
    bool computeCell(int cell, const Snapshot* snapshot);

    backend::range::TreeRangeNode* node = nullptr;
    HandMatrixGroupModel::ChangeFlags changes{};
};

bool HandMatrixGroupModelPrivate::computeCell(int cell, const Snapshot* snapshot) {
    HandMatrixItemInfo& item = items[static_cast<std::size_t>(cell)];
    // The old state must be saved before the first field is reset, as the comparison at the end
    // depends on it.
    previousItems[static_cast<std::size_t>(cell)] = item;
    item.groupWeights.clear();
    item.weight = 0;

    if (snapshot != nullptr) {
        const int index = item.handIndex;
        const handClassCards::HandClass handClass = handClassCards::handClassOf(index);
        // A known card of rank A in suit 1 blocks bits 4 to 7 of the class AK. The suited pairs
        // are bits 0, 5, 10 and 15, so bit 5 goes and three combinations stay live. The complement
        // also sets bits above 15, which the later masking with real suit pairs removes.
        const unsigned live = ~handClassCards::blockedSuitPairs(
            snapshot->knownCards, handClass.highRank, handClass.lowRank);
        if (snapshot->hasParentRange) {
            int parentSuits = 0;
            for (const HandRange::HandGroup* group : snapshot->parentGroups) {
                // The known cards are left out here on purpose of the flag: a class that is merely
                // blocked still belongs to the parent range. The weight plays no part either.
                parentSuits |= (*group)[static_cast<std::size_t>(index)].suits.suits;
            }
            item.outsideParentRange = parentSuits == 0;
        } else {
            item.outsideParentRange = false;
        }

        long long weightSum = 0;
        int count = 0;
        for (const ShownRange& shown : snapshot->shown) {
            double share = 0;
            for (const auto& [weight, group] : shown.groups) {
                const unsigned suits =
                    static_cast<unsigned>((*group)[static_cast<std::size_t>(index)].suits.suits);
                const int liveCount = backend::algorithms::getNumberOfSetBits(suits & live);
                // Shares are counted in whole combinations: 3 live ones at weight 500 and 1 at
                // weight 1000 give 1.5 + 1 = 2.5.
                share += liveCount * weight / 1000.0;
                // Siblings add to the shares only; the average is taken over the node's own range.
                if (shown.current && liveCount >= 1) {
                    weightSum += static_cast<long long>(weight) * liveCount;
                    count += liveCount;
                }
            }
            // Drops ranges with nothing live in this class. The smallest real share, one
            // combination at weight 1, is 0.001 and passes.
            if (share > 0.0001) {
                item.groupWeights.push_back(
                    SuitTableGroupWeight{shown.current, share, shown.from, shown.to});
            }
        }
        // The average is weighted by live combinations and rounded down: 3 at weight 500 and 1 at
        // 1000 give 2500 / 4 = 625. The test on the count avoids a division by zero when all are
        // blocked.
        item.weight = count > 0 ? static_cast<int>(weightSum / count) : 0;

        if (weightGroupModel != nullptr) {
            // The style is looked up for the average, which need not be a weight that the range
            // really uses.
            const HandRangeWeightGroupStyle style = weightGroupModel->GetWeightStyle(item.weight);
            item.weightColorFrom = style.from;
            item.weightColorTo = style.to;
        }
    }

    // Equity does not depend on the snapshot, so these figures are filled in even without a node.
    if (equityMatrixModel != nullptr) {
        const int row = cell / SIZE;
        const int column = cell % SIZE;
        // With a filtered share of 0.25, each of the three figures is scaled by 0.75.
        const double kept = 1.0 - equityMatrixModel->GetFilterCombinations(row, column);
        item.winCombinations = equityMatrixModel->GetWinCombinations(row, column) * kept;
        item.splitCombinations = equityMatrixModel->GetSplitCombinations(row, column) * kept;
        item.sampleCombinations = equityMatrixModel->GetSampleCombinations(row, column) * kept;
    }
    // Compared last so that a change of colours or equity alone also counts.
    return item != previousItems[static_cast<std::size_t>(cell)];
}

HandMatrixGroupModel::HandMatrixGroupModel(backend::range::TreeRangeNode* node, QObject* parent)
    : HandMatrixModelBase(std::make_unique<HandMatrixGroupModelPrivate>(), parent) {
    companion().node = node;
    d->suitInfoTableModel->SetRangeNode(node, -1);
    // No weight group or equity model is attached yet, so colours and equity figures appear only
    // after a later recomputation.
    computeAllCells();
}

HandMatrixGroupModel::~HandMatrixGroupModel() = default;

HandMatrixGroupModelPrivate& HandMatrixGroupModel::companion() const {
    // The cast holds because the constructor hands the base a companion of exactly this type.
    return static_cast<HandMatrixGroupModelPrivate&>(*d);
}

backend::range::TreeRangeNode* HandMatrixGroupModel::GetRangeNode() const {
    return companion().node;
}

HandMatrixGroupModel::ChangeFlags HandMatrixGroupModel::GetChangesByLastUpdateAllItemsInfos()
    const {
    return companion().changes;
}

// Sets the flags for all cells, whereas painting leaves them alone; they therefore describe the
// last full pass even after single cells were painted.
bool HandMatrixGroupModel::computeAllCells() {
    HandMatrixGroupModelPrivate& p = companion();
    Snapshot snapshot;
    const Snapshot* source = nullptr;
    if (p.node != nullptr) {
        snapshot = snapshotOf(*p.node, p.GetDiscountingCardsMerged());
        source = &snapshot;
    }
    bool any = false;
    for (int cell = 0; cell < HandMatrixModelPrivateBase::CELLS; ++cell) {
        // The call stands apart from the "or" below, which would otherwise skip the remaining
        // cells once one had changed.
        const bool changed = p.computeCell(cell, source);
        p.changes[static_cast<std::size_t>(cell)] = changed;
        any = any || changed;
    }
    return any;
}

void HandMatrixGroupModel::SetRangeNode(backend::range::TreeRangeNode* node) {
    // The node is not owned. Null is accepted and empties the weights of every cell.
    companion().node = node;
    d->suitInfoTableModel->SetRangeNode(node, -1);
    computeAllCells();
    emitWholeMatrixChanged();
}

void HandMatrixGroupModel::UpdateRangeNode() {
    HandMatrixGroupModelPrivate& p = companion();
    if (!computeAllCells()) {
        emitWholeMatrixChanged();
        return;
    }
    // The bounds start inverted so that the first changed cell sets all four. At least one cell
    // has changed here, so they end up valid: cells 1 and 27, at (0, 1) and (2, 1), give rows 0 to
    // 2 of column 1.
    int top = HandMatrixModelPrivateBase::SIZE, bottom = -1;
    int left = HandMatrixModelPrivateBase::SIZE, right = -1;
    for (int cell = 0; cell < HandMatrixModelPrivateBase::CELLS; ++cell) {
        if (!p.changes[static_cast<std::size_t>(cell)]) continue;
        const int row = cell / HandMatrixModelPrivateBase::SIZE;
        const int column = cell % HandMatrixModelPrivateBase::SIZE;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
    }
    emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole});
}

void HandMatrixGroupModel::UpdateRangeNodeByDiscountingCardsDelta() {
    if (!companion().GetDiscountingCardsDelta().empty()) computeAllCells();
    emitWholeMatrixChanged();
}

void HandMatrixGroupModel::SetSelection(const QItemSelection& selection, bool selectPositively) {
    HandMatrixGroupModelPrivate& p = companion();
    if (p.node == nullptr) return;
    // paintSelection calls this once for each painted cell, after the range has been altered for
    // that cell.
    paintSelection(selection, selectPositively, p.node->GetRange(), [&p](int cell) {
        // Painting may add groups to this range or to its siblings: read the tree afresh.
        const Snapshot snapshot = snapshotOf(*p.node, p.GetDiscountingCardsMerged());
        return p.computeCell(cell, &snapshot);
    });
}

bool HandMatrixGroupModel::IsSelected(const QModelIndex& index) const {
    // Reading through the index rather than the own cells lets an index of another model work if
    // it carries the same pointer. Anything else yields null and counts as not selected.
    const QVariant value = index.isValid() ? index.data(Qt::DisplayRole) : QVariant();
    const HandMatrixItemInfo* item = value.value<const HandMatrixItemInfo*>();
    if (item == nullptr) return false;
    for (const SuitTableGroupWeight& entry : item->groupWeights) {
        // A class whose own combinations are all blocked has no entry and so reads as not
        // selected.
        if (entry.isCurrentRange && entry.weight > 0) return true;
    }
    return false;
}

void HandMatrixGroupModel::SetHoveredItem(const QModelIndex& index) {
    // An invalid index arrives at the suit table as -1.
    d->suitInfoTableModel->SetIndex(handIndexOf(index));
}

}  // namespace ui
