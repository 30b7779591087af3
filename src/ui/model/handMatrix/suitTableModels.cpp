/*
 * Computes and serves sixteen suit-pair cells, which views read through pointers into one shared
 * array. In the describing model the setters store a node or a range and a grid index, then
 * UpdateSuits rewrites each cell from that source, adds equity figures when a model for them is
 * set, and signals the whole table once. In the pen model the first entry's weight is an on/off
 * flag, written by SetSelection and read back as a 16-bit mask.
 */
#include "ui/model/handMatrix/suitTableModels.h"

#include <QSize>
#include <stdexcept>
#include <string>

#include "backend/range/handRange.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handClassCards.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/rangeColors.h"

namespace ui {

namespace {

using backend::range::TreeNodeType;

// The range whose combinations bound the node's range: a range parent's or the target of an
// internal-reference parent; null otherwise.
const backend::range::HandRange* parentRangeOf(const backend::range::TreeNode& node) {
    const backend::range::TreeNode* parent = node.GetParent();
    if (parent == nullptr) return nullptr;
    switch (parent->GetNodeType()) {
        case TreeNodeType::Range:
            return &static_cast<const backend::range::TreeRangeNode*>(parent)->GetRange();
        case TreeNodeType::InternalReference: {
            const auto* target =
                static_cast<const backend::range::TreeRangeInternalReferenceNode*>(parent)
                    ->GetTarget();
            // A reference without a target sets no bound, so updateNodeCell treats every possible
            // pair as inside.
            return target != nullptr ? &target->GetRange() : nullptr;
        }
        default:
            return nullptr;
    }
}

// Whether ranges beside the node are shown with it: only under a range or a reference to one.
bool showsSiblings(const backend::range::TreeNode& node) {
    // Looks at the parent's type alone: a reference without a target still shows siblings,
    // although parentRangeOf returns null for it.
    const backend::range::TreeNode* parent = node.GetParent();
    if (parent == nullptr) return false;
    const TreeNodeType type = parent->GetNodeType();
    return type == TreeNodeType::Range || type == TreeNodeType::InternalReference;
}

}  // namespace

// ----- SuitTableModelBase -----

SuitTableModelBase::SuitTableModelBase(QObject* parent) : QAbstractTableModel(parent) {
    // The static initialiser runs once per process, however many tables are created; Qt accepts
    // one converter per pair of types.
    static const bool registered = [] {
        qRegisterMetaType<const SuitTableItemInfo*>("const ui::SuitTableItemInfo*");
        // Whoever reads the display role as text gets the cell's two cards.
        QMetaType::registerConverter<const SuitTableItemInfo*, QString>(
            [](const SuitTableItemInfo* cell) {
                return cell != nullptr ? cell->firstCard + cell->secondCard : QString();
            });
        return true;
    }();
    Q_UNUSED(registered);
}

// A table has no child rows, so a valid parent gets 0, as Qt expects of flat models.
int SuitTableModelBase::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SIZE;
}

int SuitTableModelBase::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SIZE;
}

QVariant SuitTableModelBase::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= SIZE ||
        index.column() < 0 || index.column() >= SIZE) {
        return {};
    }
    // The variant carries the address of the live cell, not a copy. It stays usable as long as the
    // model exists, and its contents change with the next update.
    const SuitTableItemInfo* cell = &cellOfBit(index.row() * SIZE + index.column());
    return QVariant::fromValue(cell);
}

QVariant SuitTableModelBase::headerData(int, Qt::Orientation, int role) const {
    if (role == Qt::SizeHintRole) return QSize(1, 1);
    return {};
}

Qt::ItemFlags SuitTableModelBase::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool SuitTableModelBase::setData(const QModelIndex&, const QVariant&, int) {
    return false;
}

const SuitTableItemInfo& SuitTableModelBase::getSuitInfoForSuits(int suits) const {
    // suits & (suits - 1) clears the lowest set bit, so anything left means several pairs: 6 & 5 =
    // 4 is refused, 8 & 7 = 0 passes. 0x8000 is bit 15, the last cell.
    if (suits <= 0 || suits > 0x8000 || (suits & (suits - 1)) != 0) {
        throw std::runtime_error("getSuitInfoForSuits called with invalid suits");
    }
    // The position of the bit is the cell number: 0x40 gives 6, which is row 1, column 2. Zero,
    // for which the builtin is undefined, was refused above.
    return cellOfBit(__builtin_ctz(static_cast<unsigned>(suits)));
}

void SuitTableModelBase::emitWholeTableChanged() {
    // An empty role list tells views that all roles may have changed.
    emit dataChanged(index(0, 0), index(SIZE - 1, SIZE - 1), {});
}

// ----- SuitInfoTableModel -----

SuitInfoTableModel::SuitInfoTableModel(QObject* parent) : SuitTableModelBase(parent) {}

// The weight and equity models are still null during construction, and their setters recompute
// nothing. Their colours and figures appear with the next UpdateSuits.
SuitInfoTableModel::SuitInfoTableModel(const backend::range::TreeRangeNode* node, int cellIndex,
                                       QObject* parent)
    : SuitTableModelBase(parent) {
    SetRangeNode(node, cellIndex);
}

SuitInfoTableModel::SuitInfoTableModel(const backend::range::HandRange* range, int cellIndex,
                                       QObject* parent)
    : SuitTableModelBase(parent) {
    SetHandRange(range, cellIndex);
}

void SuitInfoTableModel::SetRangeNode(const backend::range::TreeRangeNode* node, int cellIndex) {
    rangeNode = node;
    // Kept beside the node because updateNodeCell recognises the current range by this address.
    handRange = node != nullptr ? &node->GetRange() : nullptr;
    handIndex = cellIndex;
    UpdateSuits();
}

void SuitInfoTableModel::SetHandRange(const backend::range::HandRange* range, int cellIndex) {
    // Node mode can leave a cell with no entry or with several; plain mode works with exactly one.
    for (SuitTableItemInfo& cell : cells) {
        if (cell.groupWeights.empty()) {
            cell.groupWeights.push_back(SuitTableGroupWeight{});
        } else {
            cell.groupWeights.resize(1);
        }
        // A plain range has no parent range.
        cell.outsideParentRange = false;
    }
    // UpdateSuits tests the node first, so it must be null for the plain range to be used.
    rangeNode = nullptr;
    handRange = range;
    handIndex = cellIndex;
    UpdateSuits();
}

void SuitInfoTableModel::SetIndex(int cellIndex) {
    handIndex = cellIndex;
    UpdateSuits();
}

void SuitInfoTableModel::SetSelection(const QItemSelection&, bool) {}

void SuitInfoTableModel::UpdateSuits() {
    // Without a valid class the cells keep their last contents and no signal goes out, so a table
    // whose hovered cell is gone still shows the previous one.
    if (handIndex < 0 || handIndex >= backend::range::HandRange::NUMBER_OF_CLASSES) return;
    const handClassCards::HandClass handClass = handClassCards::handClassOf(handIndex);
    // Depends on the class and the known cards, not on the suit pair, so one mask serves all
    // sixteen cells.
    const unsigned blocked = handClassCards::blockedSuitPairs(
        GetDiscountingCardsMerged(), handClass.highRank, handClass.lowRank);
    for (int bit = 0; bit < 16; ++bit) {
        if (rangeNode != nullptr) {
            updateNodeCell(bit, handClass.possibleSuits, blocked);
        } else if (handRange != nullptr) {
            updatePlainCell(bit, handClass.possibleSuits, blocked);
        }
        updateEquity(bit);
    }
    emitWholeTableChanged();
}

// Bit 6 is row 1, column 2, so the high rank's letter is followed by h and the low rank's by s.
void SuitInfoTableModel::setCards(SuitTableItemInfo& cell, int bit) const {
    const handClassCards::HandClass handClass = handClassCards::handClassOf(handIndex);
    const std::string suits =
        backend::range::handRangeElementConversion::doubleSuitToChars(1u << bit);
    const QChar first[2] = {QLatin1Char(handClassCards::rankLetter(handClass.highRank)),
                            QLatin1Char(suits[0])};
    const QChar second[2] = {QLatin1Char(handClassCards::rankLetter(handClass.lowRank)),
                             QLatin1Char(suits[1])};
    cell.firstCard = QString(first, 2);
    cell.secondCard = QString(second, 2);
}

void SuitInfoTableModel::takeWeightColors(SuitTableItemInfo& cell, int weight) const {
    if (weightGroupModel == nullptr) return;
    const HandRangeWeightGroupStyle style = weightGroupModel->GetWeightStyle(weight);
    cell.weightColorFrom = style.from;
    cell.weightColorTo = style.to;
}

void SuitInfoTableModel::updateNodeCell(int bit, int possible, unsigned blocked) {
    SuitTableItemInfo& cell = cellOfBit(bit);
    const int suit = 1 << bit;
    // The number of entries varies with the ranges that hold the pair, so the list is built anew.
    // It stays empty for an impossible pair and for one outside the parent range.
    cell.groupWeights.clear();
    // Stays at full weight when the node's own range lacks the pair; the absence of an entry
    // marked as current tells the two cases apart.
    cell.weight = backend::range::HandRange::FULL_WEIGHT_NUMBER;
    if ((possible & suit) == 0) {
        cell.impossible = true;
        return;
    }
    cell.impossible = false;
    setCards(cell, bit);

    const backend::range::HandRange* parentRange = parentRangeOf(*rangeNode);
    // Without a parent range nothing bounds the pair. Otherwise one weight of the parent that
    // holds it is enough, whatever that weight is.
    bool inParent = parentRange == nullptr;
    if (parentRange != nullptr) {
        for (const int weight : parentRange->GetUsedWeights()) {
            const backend::range::Element* element = parentRange->GetHand(handIndex, weight);
            if (element != nullptr && (element->suits.suits & suit) != 0) {
                inParent = true;
                break;
            }
        }
    }
    cell.outsideParentRange = !inParent;
    // The cards are already set at this point, so a pair outside the parent still has its two
    // names.
    if (cell.outsideParentRange) return;

    // A blocked pair keeps its entry and colours but weighs nothing: weight 750 gives 0.75 when
    // live and 0.0 when blocked.
    const int live = (blocked & static_cast<unsigned>(suit)) != 0 ? 0 : 1;
    // Adds at most one entry per range: the first used weight that holds the pair ends the search,
    // and the return leaves only the lambda.
    const auto visit = [&](const backend::range::TreeRangeNode& shown) {
        const backend::range::HandRange& range = shown.GetRange();
        for (const int weight : range.GetUsedWeights()) {
            const backend::range::Element* element = range.GetHand(handIndex, weight);
            if (element == nullptr || (element->suits.suits & suit) == 0) continue;
            // Compared by address, so a sibling with equal contents is not taken for the current
            // range.
            const bool current = &range == handRange;
            cell.groupWeights.push_back(SuitTableGroupWeight{
                current, weight * live / 1000.0, rangeColors::fromColorOf(shown.GetColor()),
                rangeColors::toColorOf(shown.GetColor())});
            if (current) {
                cell.weight = weight;
                takeWeightColors(cell, weight);
            }
            return;
        }
    };
    if (showsSiblings(*rangeNode)) {
        // The parent's children include the node itself, so its own entry takes its place among
        // the siblings in tree order.
        for (const auto& child : rangeNode->GetParent()->GetChildren()) {
            // The cast below is valid for range nodes only.
            if (child->GetNodeType() != TreeNodeType::Range) continue;
            visit(*static_cast<const backend::range::TreeRangeNode*>(child.get()));
        }
    } else {
        visit(*rangeNode);
    }
}

// Rewrites the single entry in place. For a blocked pair of weight 750, cell.weight is 750 while
// the entry's weight is 0.0.
void SuitInfoTableModel::updatePlainCell(int bit, int possible, unsigned blocked) {
    SuitTableItemInfo& cell = cellOfBit(bit);
    const int suit = 1 << bit;
    if (cell.groupWeights.empty()) cell.groupWeights.push_back(SuitTableGroupWeight{});
    SuitTableGroupWeight& entry = cell.groupWeights.front();
    // Reset before the search, so a pair that no weight holds ends at 0.0 without colours instead
    // of keeping those of the class shown before.
    entry.weight = 0.0;
    cell.weightColorFrom = QColor();
    cell.weightColorTo = QColor();
    cell.weight = backend::range::HandRange::FULL_WEIGHT_NUMBER;
    const int live = (blocked & static_cast<unsigned>(suit)) != 0 ? 0 : 1;
    for (const int weight : handRange->GetUsedWeights()) {
        if ((possible & suit) == 0) {
            cell.impossible = true;
            return;
        }
        cell.impossible = false;
        setCards(cell, bit);
        const backend::range::Element* element = handRange->GetHand(handIndex, weight);
        // The first weight that holds the pair wins; later ones are not looked at.
        if (element != nullptr && (element->suits.suits & suit) != 0) {
            cell.weight = weight;
            entry.weight = weight * live / 1000.0;
            takeWeightColors(cell, weight);
            return;
        }
    }
}

void SuitInfoTableModel::updateEquity(int bit) {
    // Without an equity model the three figures keep their values, which are zero in a new cell.
    if (equityMatrixModel == nullptr) return;
    SuitTableItemInfo& cell = cellOfBit(bit);
    // The equity matrix is addressed from the opposite corner: index 0 becomes row 12, column 12,
    // index 15 becomes row 11, column 10, and index 168 becomes row 0, column 0.
    const int row = 12 - handIndex / 13;
    const int column = 12 - handIndex % 13;
    const int suit = 1 << bit;
    // The filter value is the part to take away. With 0.25 filtered, 0.75 is kept, and 0.4 winning
    // combinations become 0.3.
    const double kept = 1.0 - equityMatrixModel->GetFilterCombinations(row, column, suit);
    cell.winCombinations = equityMatrixModel->GetWinCombinations(row, column, suit) * kept;
    cell.splitCombinations = equityMatrixModel->GetSplitCombinations(row, column, suit) * kept;
    cell.sampleCombinations = equityMatrixModel->GetSampleCombinations(row, column, suit) * kept;
}

// ----- SuitSelectionTableModel -----

SuitSelectionTableModel::SuitSelectionTableModel(QObject* parent) : SuitTableModelBase(parent) {
    // The pen starts with all pairs selected, a mask of 0xFFFF, and no signal is sent for it.
    for (SuitTableItemInfo& cell : cells) {
        cell.groupWeights.push_back(SuitTableGroupWeight{false, 1.0, QColor(), QColor()});
    }
}

bool SuitSelectionTableModel::IsSelected(int row, int column) const {
    if (row < 0 || row >= SIZE || column < 0 || column >= SIZE) return false;
    const SuitTableItemInfo& cell = cellOfBit(row * SIZE + column);
    return !cell.groupWeights.empty() && cell.groupWeights.front().weight > 0.0001;
}

int SuitSelectionTableModel::GetSuitPen() const {
    int pen = 0;
    for (int bit = 0; bit < 16; ++bit) {
        const SuitTableItemInfo& cell = cellOfBit(bit);
        // The exact comparison works because weights in this model are set to 1.0 or 0.0 and never
        // calculated.
        if (!cell.groupWeights.empty() && cell.groupWeights.front().weight == 1.0) pen |= 1 << bit;
    }
    return pen;
}

// Changes the selected cells and leaves the others alone, so successive calls add up. selectSuit
// relies on this to join a row and a column.
void SuitSelectionTableModel::SetSelection(const QItemSelection& selection, bool selectPositively) {
    const QModelIndexList indexes = selection.indexes();
    for (const QModelIndex& selected : indexes) {
        if (!selected.isValid() || selected.row() < 0 || selected.row() >= SIZE ||
            selected.column() < 0 || selected.column() >= SIZE) {
            continue;
        }
        SuitTableItemInfo& cell = cellOfBit(selected.row() * SIZE + selected.column());
        if (cell.groupWeights.empty()) cell.groupWeights.push_back(SuitTableGroupWeight{});
        cell.groupWeights.front().weight = selectPositively ? 1.0 : 0.0;
    }
    // Sent on each call, even when the selection is empty or the mask stays the same, and before
    // the views are told to repaint.
    emit suitPenChanged(GetSuitPen());
    // Several indexes may lie scattered, so the whole table is signalled instead of working out
    // their bounds.
    if (indexes.size() >= 2) {
        emitWholeTableChanged();
    } else if (indexes.size() == 1 && indexes.front().isValid()) {
        emit dataChanged(indexes.front(), indexes.front());
    }
}

// Receivers of suitPenChanged get three masks: 0, the first line and the union. For suit 1 with
// the column first these are 0, 0x2222 and 0x22F2, seven pairs because the crossing cell belongs
// to both lines. The order affects the middle mask only.
void SuitSelectionTableModel::selectSuit(int suit, bool rowFirst) {
    UnselectAll();
    const QItemSelection row(index(suit, 0), index(suit, SIZE - 1));
    const QItemSelection column(index(0, suit), index(SIZE - 1, suit));
    SetSelection(rowFirst ? row : column, true);
    SetSelection(rowFirst ? column : row, true);
}

// The argument is the suit's row and column number in the table, here giving a final mask of
// 0x111F.
void SuitSelectionTableModel::SelectDiamonds() {
    selectSuit(0, true);
}
void SuitSelectionTableModel::SelectHearts() {
    selectSuit(1, false);
}
void SuitSelectionTableModel::SelectSpades() {
    selectSuit(2, false);
}
void SuitSelectionTableModel::SelectClubs() {
    selectSuit(3, false);
}

// Covers all sixteen cells at once, so no clearing is needed and suitPenChanged is sent a single
// time.
void SuitSelectionTableModel::SelectAll() {
    SetSelection(QItemSelection(index(0, 0), index(SIZE - 1, SIZE - 1)), true);
}

// Also the first step of selectSuit, which would otherwise add its suit to the earlier pen.
void SuitSelectionTableModel::UnselectAll() {
    SetSelection(QItemSelection(index(0, 0), index(SIZE - 1, SIZE - 1)), false);
}

}  // namespace ui
