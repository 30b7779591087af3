#include "ui/model/equity/equityGraphResultModel.h"

#include <QVariantMap>
#include <algorithm>
#include <limits>
#include <utility>

#include "backend/intensiveCalculations/cards.h"
#include "ui/model/equity/equityGraphGroupModel.h"

namespace ui {

namespace {

QString cardsOf(int handIndex) {
    if (handIndex < 0 || handIndex >= backend::intensiveCalculations::kNumberOfHands) {
        return {};
    }
    return QString::fromStdString(backend::intensiveCalculations::getCardString(
        backend::intensiveCalculations::convertBinaryHandToBoardType(handIndex)));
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
    const double equity = hand.total != 0.0 ? (hand.wins + hand.ties) / hand.total
                                            : std::numeric_limits<double>::quiet_NaN();
    EquityGraphPointData point;
    point.x = static_cast<double>(index.row() + 1) / static_cast<double>(player.size());
    point.y = equity;
    point.card = cardsOf(hand.handIndex);
    point.selectionGroup = QString::number(hand.group);
    return QVariant::fromValue(point);
}

QVariant EquityGraphResultModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation == Qt::Vertical) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0) {
        return {};
    }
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
    hands = result;
    setResultMode(mode);
    pending = true;
    if (readyForUpdate) {
        announce();
    }
}

void EquityGraphResultModel::Clear() {
    beginResetModel();
    hands = {};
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
