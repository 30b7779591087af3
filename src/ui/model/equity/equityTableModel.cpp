/*
 * Keeps ten fixed player rows in an array and serves them by role. Names are copied in bulk from
 * the player name model and then kept current through a signal connection, while the visible,
 * calculation and equity values arrive through setData, which announces each value it stores.
 * Reads and writes share one index check. The row count is constant, so changes are announced as
 * data changes without a reset.
 */
#include "ui/model/equity/equityTableModel.h"

#include <QVariantMap>

#include "ui/model/playerNameModel.h"

namespace ui {

EquityTableModel::EquityTableModel(const PlayerNameModel* nameModel, QObject* parent)
    : QAbstractTableModel(parent) {
    // Rows 0 and 1 start shown and taking part; the other eight keep the false defaults of Row.
    rows[0].visible = rows[1].visible = true;
    rows[0].calculationEnabled = rows[1].calculationEnabled = true;
    SetPlayerNameModel(nameModel);
}

void EquityTableModel::SetPlayerNameModel(const PlayerNameModel* nameModel) {
    // Dropping the old connection first keeps a former name model from renaming rows and a
    // repeated call with the same model from connecting twice. On the first call the connection is
    // empty and this does nothing.
    disconnect(nameConnection);
    playerNameModel = nameModel;
    // With null the rows keep the names they last had.
    if (playerNameModel == nullptr) {
        return;
    }
    for (int player = 0; player < NUMBER_OF_ROWS; ++player) {
        rows[static_cast<std::size_t>(player)].playerName = playerNameModel->GetPlayerName(player);
    }
    nameConnection = connect(playerNameModel, &PlayerNameModel::playerNameChanged, this,
                             &EquityTableModel::renamePlayer);
    if (NUMBER_OF_ROWS > 0) {
        emit dataChanged(index(0, 0), index(NUMBER_OF_ROWS - 1, NUMBER_OF_COLUMNS - 1),
                         {PlayerNameRole});
    }
}

void EquityTableModel::renamePlayer(int playerID, const QString& playerName) {
    if (playerID < 0 || playerID >= NUMBER_OF_ROWS) {
        return;
    }
    rows[static_cast<std::size_t>(playerID)].playerName = playerName;
    const QModelIndex cell = index(playerID, 0);
    emit dataChanged(cell, cell, {PlayerNameRole});
}

int EquityTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NUMBER_OF_ROWS;
}

int EquityTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NUMBER_OF_COLUMNS;
}

bool EquityTableModel::isRowIndex(const QModelIndex& index) const {
    // The model comparison rejects indices of a proxy or another model, whose row numbers could
    // mean other players.
    return index.isValid() && index.model() == this && index.row() >= 0 &&
           index.row() < NUMBER_OF_ROWS && index.column() >= 0 &&
           index.column() < NUMBER_OF_COLUMNS;
}

QVariant EquityTableModel::data(const QModelIndex& index, int role) const {
    if (!isRowIndex(index)) {
        return {};
    }
    const Row& row = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case EnablePlayerCalculationRole:
            return row.calculationEnabled;
        case VisiblePlayerRole:
            return row.visible;
        case PlayerNameRole:
            return row.playerName;
        case EquityRole:
            return QVariantMap{{QStringLiteral("percentage"), row.equity}};
        default:
            return {};
    }
}

bool EquityTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!isRowIndex(index)) {
        return false;
    }
    Row& row = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case EnablePlayerCalculationRole:
            row.calculationEnabled = value.toBool();
            // An empty role list tells views that any role of the cell may have changed.
            emit dataChanged(index, index, {});
            return true;
        case VisiblePlayerRole:
            row.visible = value.toBool();
            emit dataChanged(index, index, {VisiblePlayerRole});
            return true;
        case EquityRole:
            row.equity = value.toDouble();
            emit dataChanged(index, index, {EquityRole});
            return true;
        // Names are refused here; they change only through the name model.
        default:
            return false;
    }
}

QHash<int, QByteArray> EquityTableModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(EnablePlayerCalculationRole, "enablePlayerCalculation");
    names.insert(VisiblePlayerRole, "visiblePlayer");
    names.insert(PlayerNameRole, "playerName");
    names.insert(EquityRole, "equity");
    return names;
}

}  // namespace ui
