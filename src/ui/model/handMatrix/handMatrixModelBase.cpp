/*
 * Supplies the grid, the settings and the Qt model interface that concrete matrix models build on,
 * and paints ranges for them. Views receive pointers into the companion's cell array, so a
 * recomputation alters what they read before dataChanged tells them. Cards, weight groups and
 * equity are passed to both the companion and the suit table to keep the two in step, and the
 * caller must then trigger the recomputation. Painting edits the range first and then calls back
 * into the concrete model to refresh each cell.
 */
#include "ui/model/handMatrix/handMatrixModelBase.h"

#include <QSize>
#include <utility>

#include "backend/range/handRange.h"
#include "ui/exception/exceptions.h"
#include "ui/model/handMatrix/handClassCards.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/utility/labelHelper.h"

namespace ui {

HandMatrixModelPrivateBase::HandMatrixModelPrivateBase()
    : suitInfoTableModel(new SuitInfoTableModel(this)) {
    initializeLabels();
}

HandMatrixModelPrivateBase::~HandMatrixModelPrivateBase() = default;

void HandMatrixModelPrivateBase::initializeLabels() {
    for (int column = 0; column < SIZE; ++column) {
        for (int row = 0; row < SIZE; ++row) {
            HandMatrixItemInfo& item = items[static_cast<std::size_t>(cellOf(row, column))];
            item.label = utility::labelHelper::getHandIndexLabel(row, column);
            // Counts down from AA: (0, 0) is 168, (0, 1) is 167 = 13 * 12 + 11, the suited AK, and
            // (1, 0) is 155 = 13 * 11 + 12, the offsuit AK.
            item.handIndex = 168 - SIZE * row - column;
        }
    }
    // The fixed fields take part in the comparison of cells, so both arrays must agree on them.
    for (int cell = 0; cell < CELLS; ++cell) {
        previousItems[static_cast<std::size_t>(cell)].label =
            items[static_cast<std::size_t>(cell)].label;
        previousItems[static_cast<std::size_t>(cell)].handIndex =
            items[static_cast<std::size_t>(cell)].handIndex;
    }
}

HandMatrixModelBase::HandMatrixModelBase(std::unique_ptr<HandMatrixModelPrivateBase> companion,
                                         QObject* parent)
    : QAbstractTableModel(parent), d(std::move(companion)) {
    // The static makes the registration run once however many models are created; registering the
    // same converter again would fail.
    static const bool registered = [] {
        qRegisterMetaType<const HandMatrixItemInfo*>("const ui::HandMatrixItemInfo*");
        // Whoever reads the display role as text gets the cell's label.
        QMetaType::registerConverter<const HandMatrixItemInfo*, QString>(
            [](const HandMatrixItemInfo* item) {
                return item != nullptr ? item->label : QString();
            });
        return true;
    }();
    Q_UNUSED(registered);
    d->owner = this;
}

HandMatrixModelBase::~HandMatrixModelBase() = default;

int HandMatrixModelBase::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a cell, so a valid parent must give 0.
    return parent.isValid() ? 0 : HandMatrixModelPrivateBase::SIZE;
}

int HandMatrixModelBase::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : HandMatrixModelPrivateBase::SIZE;
}

QVariant HandMatrixModelBase::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 ||
        index.row() >= HandMatrixModelPrivateBase::SIZE || index.column() < 0 ||
        index.column() >= HandMatrixModelPrivateBase::SIZE) {
        return {};
    }
    // The address of a cell stays the same for the life of the model while its content changes. A
    // reader that needs the old values must copy them.
    const HandMatrixItemInfo* item = &d->items[static_cast<std::size_t>(
        HandMatrixModelPrivateBase::cellOf(index.row(), index.column()))];
    return QVariant::fromValue(item);
}

bool HandMatrixModelBase::setData(const QModelIndex&, const QVariant&, int) {
    return false;
}

QVariant HandMatrixModelBase::headerData(int, Qt::Orientation, int role) const {
    if (role == Qt::SizeHintRole) return QSize(1, 1);
    return {};
}

Qt::ItemFlags HandMatrixModelBase::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void HandMatrixModelBase::SetSelection(const QItemSelection&, bool) {}

void HandMatrixModelBase::SetHoveredItem(const QModelIndex&) {}

void HandMatrixModelBase::SetSuitPen(int suitPen) {
    d->suitPen = suitPen;
}

int HandMatrixModelBase::GetSuitPen() const {
    return d->suitPen;
}

void HandMatrixModelBase::SetChangeGuard(
    std::function<bool(const backend::range::HandRange& changed)> guard) {
    d->changeGuard = std::move(guard);
}

void HandMatrixModelBase::SetWeight(int weight) {
    d->weight = weight;
}

int HandMatrixModelBase::GetWeight() const {
    return d->weight;
}

void HandMatrixModelBase::SetWeightGroupModel(HandRangeWeightGroupModel* model) {
    // Only the pointer is stored and nothing here deletes the model, so it must outlive its use by
    // both the companion and the suit table. The same holds for the equity model.
    d->weightGroupModel = model;
    d->suitInfoTableModel->SetWeightGroupModel(model);
}

void HandMatrixModelBase::SetEquityMatrixModel(EquityMatrixModel* model) {
    d->equityMatrixModel = model;
    d->suitInfoTableModel->SetEquityMatrixModel(model);
}

void HandMatrixModelBase::SetBoard(std::string board) {
    // The companion has to be served first, since the next call moves the string away.
    d->SetBoard(board);
    d->suitInfoTableModel->SetBoard(std::move(board));
}

void HandMatrixModelBase::SetDeadcards(std::string deadcards) {
    d->SetDeadcards(deadcards);
    d->suitInfoTableModel->SetDeadcards(std::move(deadcards));
}

void HandMatrixModelBase::SetDiscountingCards(
    const EnvironmentAwareness::PlayerToCardsMap& playersAndCards) {
    d->SetDiscountingCards(playersAndCards);
    d->suitInfoTableModel->SetDiscountingCards(playersAndCards);
}

const EnvironmentAwareness& HandMatrixModelBase::GetEnvironmentAwareness() const {
    // The companion is itself the environment, so the reference is valid as long as this model
    // lives and follows later changes of the cards.
    return *d;
}

SuitInfoTableModel* HandMatrixModelBase::GetSuitInfoTableModel() const {
    return d->suitInfoTableModel;
}

const HandMatrixItemInfo& HandMatrixModelBase::GetItem(int row, int column) const {
    if (row < 0 || row >= HandMatrixModelPrivateBase::SIZE || column < 0 ||
        column >= HandMatrixModelPrivateBase::SIZE) {
        // A wrong position is an error of the caller here, whereas data() answers it with an empty
        // value.
        CORVANE_THROW(LogicError, "Hand matrix cell outside the 13 by 13 grid");
    }
    return d->items[static_cast<std::size_t>(HandMatrixModelPrivateBase::cellOf(row, column))];
}

int HandMatrixModelBase::handIndexOf(const QModelIndex& index) const {
    const QVariant value = index.isValid() ? index.data(Qt::DisplayRole) : QVariant();
    // An index whose display role holds something other than a cell also ends as -1.
    if (!value.canConvert<const HandMatrixItemInfo*>()) return -1;
    const HandMatrixItemInfo* item = value.value<const HandMatrixItemInfo*>();
    return item != nullptr ? item->handIndex : -1;
}

void HandMatrixModelBase::emitWholeMatrixChanged() {
    emit dataChanged(
        index(0, 0),
        index(HandMatrixModelPrivateBase::SIZE - 1, HandMatrixModelPrivateBase::SIZE - 1),
        {Qt::DisplayRole});
}

void HandMatrixModelBase::paintSelection(const QItemSelection& selection, bool selectPositively,
                                         backend::range::HandRange& range,
                                         const std::function<bool(int cell)>& recompute) {
    // The list is made once, so the trial and the real paint go over the same cells.
    const QModelIndexList indexes = selection.indexes();
    const auto paint = [this, &indexes, selectPositively](backend::range::HandRange& target,
                                                          const std::function<void(int)>& done) {
        for (const QModelIndex& painted : indexes) {
            // Indexes of other models are skipped because their row and column need not mean the
            // same hand.
            if (!painted.isValid() || painted.model() != this) continue;
            const int cell = HandMatrixModelPrivateBase::cellOf(painted.row(), painted.column());
            const int handIndex = d->items[static_cast<std::size_t>(cell)].handIndex;
            if (selectPositively) {
                const int possible = handClassCards::handClassOf(handIndex).possibleSuits;
                // The pen is cut down to what the class can hold. A pen of 0x000F, the higher card
                // in suit 0, leaves bit 0 for a suited class and bits 1 to 3 for an offsuit one.
                target.SetSuits(handIndex, d->suitPen & possible, d->weight);
            } else {
                // Erasing goes by the class alone and ignores both the pen and the weight.
                target.RemoveAllWeightSuits(handIndex);
            }
            done(cell);
        }
    };
    // Only a paint at a new weight brings a new weight group: it is tried on a copy first.
    if (d->changeGuard && selectPositively && !range.WeightGroupExisting(d->weight)) {
        backend::range::HandRange trial(range);
        // The trial passes an empty callback, because the cells must not show a paint that may
        // still be refused.
        paint(trial, [](int) {});
        // Nothing has touched the real range yet, so returning here needs no undoing.
        if (!d->changeGuard(trial)) return;
    }
    bool changed = false;
    paint(range, [&changed, &recompute](int cell) {
        // The callback must run for every painted cell, even once a change is known, because it is
        // what refreshes the cell.
        if (recompute(cell)) changed = true;
    });
    if (!changed) return;
    // Several cells are signalled as the whole matrix, which spares working out their bounds.
    if (indexes.size() > 1) {
        emitWholeMatrixChanged();
    } else {
        // A change implies that an index was painted, so the list is not empty and its single
        // entry belongs to this model.
        emit dataChanged(indexes.front(), indexes.front(), {Qt::DisplayRole});
    }
}

}  // namespace ui
