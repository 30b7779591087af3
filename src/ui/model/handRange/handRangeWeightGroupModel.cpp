/*
 * Keeps a list of weights, highest first, in step with a hand range or with the range nodes of a
 * tree family, and lets one of them be picked or changed. SynchronizeWeightGroups rebuilds the
 * rows from the weights in use, SelectRow can turn the closing weight-0 row into a new group, and
 * SetCurrentWeightGroupWeight takes hands, colour and row to another weight. They share rows and
 * currentRow and rely on the last row having weight 0 and the others falling in weight. The range
 * and the node are plain pointers that the model does not own, so they must stay alive while set.
 */
#include "ui/model/handRange/handRangeWeightGroupModel.h"

#include <QPixmap>
#include <QString>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "backend/range/handRange.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/weightGroupColorFunctions.h"
#include "ui/model/handRange/rangeColors.h"

namespace ui {

namespace wgc = backend::range::weightGroupColorFunctions;

HandRangeWeightGroupStyle::HandRangeWeightGroupStyle(QColor fromColor, QColor toColor)
    : from(std::move(fromColor)), to(std::move(toColor)) {}

void HandRangeWeightGroupStyle::InitializeUnusedStyle(int weight,
                                                      backend::range::TreeRangeNode* node) {
    if (node == nullptr) {
        from = QColor();
        to = QColor();
        return;
    }
    const backend::range::ColorPair pair = wgc::getWeightColor(weight, *node);
    from = rangeColors::fromColorOf(pair);
    to = rangeColors::toColorOf(pair);
}

HandRangeWeightGroupModel::HandRangeWeightGroupModel(backend::range::HandRange* handRange,
                                                     QObject* parent)
    : QAbstractListModel(parent), range(handRange) {
    initialize();
}

HandRangeWeightGroupModel::HandRangeWeightGroupModel(backend::range::TreeRangeNode* rangeNode,
                                                     QObject* parent)
    : QAbstractListModel(parent),
      range(rangeNode != nullptr ? &rangeNode->GetRange() : nullptr),
      node(rangeNode) {
    initialize();
}

// Both constructors start from the full weight as the current row and the weight-0 row that must
// stay last. Other weights that the range already uses appear only after SynchronizeWeightGroups.
void HandRangeWeightGroupModel::initialize() {
    qRegisterMetaType<HandRangeWeightGroupInfo>("ui::HandRangeWeightGroupInfo");
    rows = {HandRangeWeightGroupInfo{backend::range::HandRange::FULL_WEIGHT_NUMBER, {}},
            HandRangeWeightGroupInfo{0, {}}};
    currentRow = 0;
}

void HandRangeWeightGroupModel::SetHandRange(backend::range::HandRange* handRange) {
    range = handRange;
    // Cleared before the synchronization, which would otherwise walk the former node's family and
    // remove colours from it.
    node = nullptr;
    SynchronizeWeightGroups();
    // Rows kept from the previous range must not keep colours of another family.
    bool restyled = false;
    // The bound leaves out the closing weight-0 row, which carries no colours.
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        if (rows[row].style.from.isValid() || rows[row].style.to.isValid()) {
            rows[row].style = HandRangeWeightGroupStyle();
            restyled = true;
        }
    }
    if (restyled) emitWholeListChanged();
}

void HandRangeWeightGroupModel::SetRangeNode(backend::range::TreeRangeNode* rangeNode) {
    node = rangeNode;
    range = rangeNode != nullptr ? &rangeNode->GetRange() : nullptr;
    SynchronizeWeightGroups();
    // Without a node there is no range either, so the synchronization returned early and the old
    // rows stay with their colours.
    if (node == nullptr) return;
    // Rows kept from the previous node take the colours that this node's family stores (the
    // full-weight row has no colour of its own).
    bool restyled = false;
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        if (rows[row].weight == backend::range::HandRange::FULL_WEIGHT_NUMBER) continue;
        HandRangeWeightGroupStyle style;
        // This may store a new colour on the family, for instance for the selected weight, which
        // survives the synchronization even when the new family does not use it.
        style.InitializeUnusedStyle(rows[row].weight, node);
        if (style.from != rows[row].style.from || style.to != rows[row].style.to) {
            rows[row].style = style;
            restyled = true;
        }
    }
    if (restyled) emitWholeListChanged();
}

// The pointer leads into rows, so it must not be kept across a reset, an insertion or a removal.
const HandRangeWeightGroupInfo* HandRangeWeightGroupModel::GetCurrentWeightGroup() const {
    if (currentRow < 0 || currentRow >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(currentRow)];
}

const HandRangeWeightGroupInfo* HandRangeWeightGroupModel::GetWeightGroupInfo(int weight) const {
    for (const HandRangeWeightGroupInfo& row : rows) {
        if (row.weight == weight) return &row;
    }
    return nullptr;
}

HandRangeWeightGroupStyle HandRangeWeightGroupModel::GetWeightStyle(int weight) const {
    if (const HandRangeWeightGroupInfo* info = GetWeightGroupInfo(weight)) return info->style;
    return HandRangeWeightGroupStyle(rangeColors::missingWeightColorFrom(),
                                     rangeColors::missingWeightColorTo());
}

int HandRangeWeightGroupModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(rows.size());
}

QVariant HandRangeWeightGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() < 0 ||
        index.row() >= static_cast<int>(rows.size())) {
        return {};
    }
    const HandRangeWeightGroupInfo& row = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            if (row.weight < 1) return tr("New Weight");
            // Weights are thousandths, so a tenth of them is the percentage: 255 shows as "25.5 %"
            // and 1000 as "100.0 %".
            return QStringLiteral("%1 %").arg(row.weight / 10.0, 0, 'f', 1);
        case Qt::DecorationRole: {
            // Reserves the room of the colour swatch that the list's delegate paints.
            QPixmap pixmap(40, 14);
            // With a ratio of 2 the 40 x 14 pixels take up 20 x 7 logical units.
            pixmap.setDevicePixelRatio(2);
            pixmap.fill(Qt::transparent);
            return pixmap;
        }
        case WeightGroupInfoRole:
            return QVariant::fromValue(row);
        default:
            return {};
    }
}

void HandRangeWeightGroupModel::SynchronizeWeightGroups() {
    if (range == nullptr) return;

    std::set<int, std::greater<int>> used;
    if (node != nullptr) {
        backend::range::forEachRangeNode(node, [](backend::range::TreeRangeNode* member) {
            member->GetRange().PurgeWeightGroups();
        });
        // One member that uses a weight is enough to keep its row for the whole family. This
        // second pass starts only when all members have been purged.
        backend::range::forEachRangeNode(node, [&used](backend::range::TreeRangeNode* member) {
            for (const int weight : member->GetRange().GetUsedWeights()) used.insert(weight);
        });
    } else {
        for (const int weight : range->GetUsedWeights()) used.insert(weight);
    }

    // Remembered by weight and not by row number, because rows inserted or dropped below shift the
    // numbers.
    std::optional<int> selected;
    if (const HandRangeWeightGroupInfo* current = GetCurrentWeightGroup()) {
        selected = current->weight;
    }

    std::vector<HandRangeWeightGroupInfo> walked;
    walked.reserve(rows.size() + used.size());
    bool structureChanged = false;
    int above = backend::range::HandRange::FULL_WEIGHT_NUMBER;
    // Each step first inserts the used weights that lie strictly between the previous row and this
    // one, then keeps or drops this row. With rows 1000, 500, 0, weight 1000 selected and 1000,
    // 700, 250 in use, 700 goes in before 500, 500 is dropped, and 250 goes in before 0, which
    // gives 1000, 700, 250, 0.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int weight = rows[row].weight;
        for (const int usedWeight : used) {
            if (usedWeight < above && usedWeight > weight) {
                HandRangeWeightGroupInfo inserted{usedWeight, {}};
                inserted.style.InitializeUnusedStyle(usedWeight, node);
                walked.push_back(inserted);
                structureChanged = true;
            }
        }
        const bool last = row + 1 == rows.size();
        // The selected weight stays even when no hand has it; otherwise a group that was just made
        // would vanish before anything is painted with it.
        const bool keep = last || used.count(weight) != 0 || (selected && *selected == weight);
        if (keep) {
            walked.push_back(rows[row]);
        } else {
            if (node != nullptr) wgc::removeWeightColor(weight, *node);
            structureChanged = true;
        }
        above = weight;
    }

    int newCurrent = 0;
    if (selected) {
        for (std::size_t row = 0; row < walked.size(); ++row) {
            if (walked[row].weight == *selected) {
                newCurrent = static_cast<int>(row);
                break;
            }
        }
    }

    // Rows may change in several places at once, so they are swapped under a single reset. Without
    // a change the reset is spared, and views keep their selection and scroll position.
    if (structureChanged) {
        beginResetModel();
        rows = std::move(walked);
        currentRow = newCurrent;
        endResetModel();
    } else {
        currentRow = newCurrent;
    }
    // Emitted even when the list stayed the same. The access is in bounds because the last row is
    // always kept.
    emit weightGroupSelected(rows[static_cast<std::size_t>(currentRow)].weight);
}

void HandRangeWeightGroupModel::SelectRow(const QModelIndex& index) {
    if (!index.isValid() || index.model() != this || index.row() < 0 ||
        index.row() >= static_cast<int>(rows.size())) {
        return;
    }
    const int last = static_cast<int>(rows.size()) - 1;
    if (index.row() == last) {
        // A group of weight 1 that is already listed (picked before and still empty) is
        // selected again instead of being listed twice.
        const HandRangeWeightGroupInfo* existing = GetWeightGroupInfo(1);
        if (existing != nullptr) {
            currentRow = static_cast<int>(existing - rows.data());
        } else {
            currentRow = last;
            // Weight 1 is the lowest a group can have, so it belongs right above the closing row
            // and needs no reordering: 1000, 500, 0 becomes 1000, 500, 1, 0 with row 2 current.
            // The reference must not be used after push_back, which may reallocate the rows.
            HandRangeWeightGroupInfo& fresh = rows[static_cast<std::size_t>(last)];
            fresh.weight = 1;
            fresh.style.InitializeUnusedStyle(1, node);
            beginInsertRows(QModelIndex(), last + 1, last + 1);
            rows.push_back(HandRangeWeightGroupInfo{0, {}});
            endInsertRows();
            emitWholeListChanged();
        }
    } else {
        currentRow = index.row();
    }
    emit weightGroupSelected(rows[static_cast<std::size_t>(currentRow)].weight);
}

// Does nothing for a weight out of range, for the closing row or for an unchanged weight. A row
// that already shows the target is removed first, then hands and colour move, and only then does
// the row take the new weight, since the steps before still look things up under the old one.
void HandRangeWeightGroupModel::SetCurrentWeightGroupWeight(int to) {
    const int last = static_cast<int>(rows.size()) - 1;
    if (to < 1 || to > backend::range::HandRange::FULL_WEIGHT_NUMBER) return;
    if (currentRow < 0 || currentRow >= last) return;
    if (rows[static_cast<std::size_t>(currentRow)].weight == to) return;

    for (int row = 0; row < last; ++row) {
        if (row == currentRow || rows[static_cast<std::size_t>(row)].weight != to) continue;
        beginRemoveRows(QModelIndex(), row, row);
        rows.erase(rows.begin() + row);
        endRemoveRows();
        // A removal above the current row shifts that row up by one, and the code below depends on
        // currentRow still naming the same group.
        if (row < currentRow) {
            --currentRow;
            emitWholeListChanged();
        }
        break;
    }

    const int old = rows[static_cast<std::size_t>(currentRow)].weight;
    if (range != nullptr) {
        if (const backend::range::HandRange::HandGroup* group = range->GetHands(old)) {
            // Copied first, because AddHands changes the very range that the group pointer leads
            // into.
            const backend::range::HandRange::HandGroup moved = *group;
            range->AddHands(moved, to, -1);
        }
    }

    if (old == backend::range::HandRange::FULL_WEIGHT_NUMBER) {
        // Group 1000 always exists, so its row stays.
        const HandRangeWeightGroupInfo full{old, {}};
        // With rows 1000, 0 and a target of 700 the list passes through 1000, 1000, 0 and ends as
        // 1000, 700, 0. The second row is the group being changed, hence the increment.
        beginInsertRows(QModelIndex(), 0, 0);
        rows.insert(rows.begin(), full);
        endInsertRows();
        ++currentRow;
        rows[static_cast<std::size_t>(currentRow)].style.InitializeUnusedStyle(to, node);
    } else if (node != nullptr) {
        const backend::range::TreeRangeNode* top = backend::range::getTopmostRangeNode(node);
        // A stored colour goes along to the new weight, so the row keeps its look. Without one the
        // row takes the colour of the target weight.
        if (top->GetWeightGroupColors().GetColor(old) != nullptr) {
            wgc::changeWeightGroupColorsWeight(old, to, *node);
        } else {
            rows[static_cast<std::size_t>(currentRow)].style.InitializeUnusedStyle(to, node);
        }
    }

    rows[static_cast<std::size_t>(currentRow)].weight = to;
    const QModelIndex changed = index(currentRow, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole, WeightGroupInfoRole});
    reorderSelectedRow();
}

// Restores the falling order after the current row's weight changed. With 1000, 700, 400, 0 and
// the 400 changed to 800, the row climbs past 700, stops below 1000 and lands at row 1. On the way
// down secondToLast keeps it above the closing row.
void HandRangeWeightGroupModel::reorderSelectedRow() {
    if (currentRow < 0 || currentRow >= static_cast<int>(rows.size())) return;
    const int weight = rows[static_cast<std::size_t>(currentRow)].weight;
    const int secondToLast = static_cast<int>(rows.size()) - 2;
    int place = currentRow;
    int steps = 0;
    if (place > 0 && rows[static_cast<std::size_t>(place - 1)].weight < weight) {
        while (place > 0 && rows[static_cast<std::size_t>(place - 1)].weight < weight &&
               steps < 1000) {
            --place;
            ++steps;
        }
    } else {
        while (place < secondToLast && rows[static_cast<std::size_t>(place + 1)].weight > weight &&
               steps < 1000) {
            ++place;
            ++steps;
        }
    }
    if (place == currentRow) return;

    const HandRangeWeightGroupInfo moved = rows[static_cast<std::size_t>(currentRow)];
    beginRemoveRows(QModelIndex(), currentRow, currentRow);
    rows.erase(rows.begin() + currentRow);
    endRemoveRows();
    // The place was found with the row still in the list, yet it is the final position in both
    // directions and needs no correction after the removal.
    beginInsertRows(QModelIndex(), place, place);
    rows.insert(rows.begin() + place, moved);
    endInsertRows();
    currentRow = place;
    emitWholeListChanged();
}

void HandRangeWeightGroupModel::emitWholeListChanged() {
    // The empty role list tells views that all roles may have changed.
    emit dataChanged(index(0, 0), lastRowIndex(), {});
}

QModelIndex HandRangeWeightGroupModel::lastRowIndex() const {
    return index(static_cast<int>(rows.size()) - 1, 0);
}

}  // namespace ui
