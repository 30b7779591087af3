/*
 * Holds the latest equity graph result and offers it cell by cell through data or a whole column
 * at once through chartColumn. Both use the same helpers for position and equity, so they agree.
 * Update stores a result immediately but announces it only if readyForUpdate is set; otherwise the
 * pending flag keeps the announcement for AnnouncePendingUpdate. Each announcement clears
 * readyForUpdate, so the owner must set it again before the next one. Clear bypasses this gate.
 */
#include "ui/model/equity/equityGraphResultModel.h"

#include <QVariantMap>
#include <algorithm>
#include <limits>
#include <utility>

#include "backend/intensiveCalculations/cards.h"
#include "ui/model/equity/equityGraphGroupModel.h"

namespace ui {

namespace {

// Gives an empty text for an index outside 0 to kNumberOfHands - 1, so such an index does not
// reach the conversion.
QString cardsOf(int handIndex) {
    if (handIndex < 0 || handIndex >= backend::intensiveCalculations::kNumberOfHands) {
        return {};
    }
    return QString::fromStdString(backend::intensiveCalculations::getCardString(
        backend::intensiveCalculations::convertBinaryHandToBoardType(handIndex)));
}

// A hand's equity as a fraction; not a number for a total of 0.
double equityOf(const backend::intensiveCalculations::BucketResultWithHand& hand) {
    return hand.total != 0.0 ? (hand.wins + hand.ties) / hand.total
                             : std::numeric_limits<double>::quiet_NaN();
}

// The horizontal position of a player's hand in that row: (row + 1) / hands.
double positionOf(int row, std::size_t hands) {
    // With four hands the points lie at 0.25, 0.5, 0.75 and 1.0: the last is exactly at the right
    // edge and none is at 0.
    return static_cast<double>(row + 1) / static_cast<double>(hands);
}

}  // namespace

QString EquityGraphPointData::toText() const {
    return QStringLiteral("x: %1\ny: %2\ncard: %3\nselectionGroup: %4")
        .arg(x)
        .arg(y)
        .arg(card, selectionGroup);
}

EquityGraphResultModel::EquityGraphResultModel(QObject* parent) : QAbstractTableModel(parent) {
    registerEquityGraphDisplayTypes();
}

// Columns may differ in length, so a shorter one has rows below its last hand, for which data
// returns an invalid value. Use pointCount for the true length of a column.
int EquityGraphResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    std::size_t most = 0;
    for (const auto& player : hands) {
        most = std::max(most, player.size());
    }
    return static_cast<int>(most);
}

int EquityGraphResultModel::pointCount(int column) const {
    if (column < 0 || column >= NUMBER_OF_PLAYERS) {
        return 0;
    }
    return static_cast<int>(hands[static_cast<std::size_t>(column)].size());
}

int EquityGraphResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NUMBER_OF_PLAYERS;
}

QVariant EquityGraphResultModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.column() < 0 ||
        index.column() >= NUMBER_OF_PLAYERS) {
        return {};
    }
    const auto& player = hands[static_cast<std::size_t>(index.column())];
    if (index.row() < 0 || index.row() >= static_cast<int>(player.size())) {
        return {};
    }
    const auto& hand = player[static_cast<std::size_t>(index.row())];
    EquityGraphPointData point;
    point.x = positionOf(index.row(), player.size());
    point.y = equityOf(hand);
    point.card = cardsOf(hand.handIndex);
    point.selectionGroup = QString::number(hand.group);
    return QVariant::fromValue(point);
}

// The order of the four lists is part of the contract with the caller, who reads them by position.
// An unknown column still yields four lists, all empty. A hand with a total of 0 keeps its entry,
// with a y that is not a number, so the lists stay aligned.
QVariantList EquityGraphResultModel::chartColumn(int column) const {
    QVariantList xs;
    QVariantList ys;
    QVariantList handIndices;
    QVariantList groups;
    if (column >= 0 && column < NUMBER_OF_PLAYERS) {
        const auto& player = hands[static_cast<std::size_t>(column)];
        const int count = static_cast<int>(player.size());
        for (QVariantList* list : {&xs, &ys, &handIndices, &groups}) list->reserve(count);
        for (int row = 0; row < count; ++row) {
            const auto& hand = player[static_cast<std::size_t>(row)];
            xs.append(positionOf(row, player.size()));
            ys.append(equityOf(hand));
            handIndices.append(hand.handIndex);
            groups.append(hand.group);
        }
    }
    return {xs, ys, handIndices, groups};
}

// The list is built on the first call and then reused. Its positions match the hand indices in the
// third list of chartColumn, which lets a caller look up cards without a call per point.
QStringList EquityGraphResultModel::handCards() const {
    static const QStringList cards = [] {
        QStringList all;
        all.reserve(backend::intensiveCalculations::kNumberOfHands);
        for (int hand = 0; hand < backend::intensiveCalculations::kNumberOfHands; ++hand) {
            all.append(cardsOf(hand));
        }
        return all;
    }();
    return cards;
}

QVariant EquityGraphResultModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation == Qt::Vertical) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0) {
        return {};
    }
    // The bounds are those of the stored vectors, which may be shorter than the number of columns.
    // A missing name is an invalid value, a missing visibility reads as false.
    const auto at = static_cast<std::size_t>(section);
    if (role == Qt::DisplayRole) {
        return at < playerNames.size() ? QVariant(playerNames[at]) : QVariant();
    }
    if (role == VisibilityRole) {
        return at < playerVisibilities.size() && playerVisibilities[at];
    }
    return {};
}

void EquityGraphResultModel::Update(const backend::intensiveCalculations::EquityGraphResult& result,
                                    ResultMode mode) {
    // The data is replaced even while readyForUpdate is clear. Of several results that arrive in
    // that time, only the latest is announced later.
    hands = result;
    // This may signal a mode change at once, also when the data's own announcement has to wait;
    // the new hands are already in place by then.
    setResultMode(mode);
    pending = true;
    if (readyForUpdate) {
        announce();
    }
}

void EquityGraphResultModel::Clear() {
    beginResetModel();
    hands = {};
    // Without this, a result held back earlier would still be announced after the reset, although
    // its hands are gone.
    pending = false;
    endResetModel();
    setResultMode(AnyMode);
}

void EquityGraphResultModel::setResultMode(ResultMode mode) {
    if (resultMode == mode) {
        return;
    }
    resultMode = mode;
    emit resultModeChanged();
}

void EquityGraphResultModel::AnnouncePendingUpdate() {
    if (pending && readyForUpdate) {
        announce();
    }
}

void EquityGraphResultModel::announce() {
    // Both flags change before the signal goes out. A slot that calls Update in response therefore
    // finds the gate closed and leaves its data pending, instead of announcing again from within
    // this announcement.
    pending = false;
    readyForUpdate = false;
    const int rows = rowCount();
    if (rows == 0) {
        // No cell to name: a result without hands is announced as a reset.
        beginResetModel();
        endResetModel();
        return;
    }
    emit dataChanged(index(0, 0), index(rows - 1, NUMBER_OF_PLAYERS - 1), {});
}

// The visibilities stay as they were. The signal names all player columns, whatever the number of
// names, since a shorter list also changes the headers beyond its end.
void EquityGraphResultModel::SetPlayerNames(std::vector<QString> names) {
    playerNames = std::move(names);
    emit headerDataChanged(Qt::Horizontal, 0, NUMBER_OF_PLAYERS - 1);
}

void EquityGraphResultModel::SetPlayerNamesAndVisibilities(std::vector<QString> names,
                                                           std::vector<bool> visibilities) {
    playerNames = std::move(names);
    playerVisibilities = std::move(visibilities);
    emit headerDataChanged(Qt::Horizontal, 0, NUMBER_OF_PLAYERS - 1);
}

}  // namespace ui
