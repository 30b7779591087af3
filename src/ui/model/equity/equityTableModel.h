#pragma once

// The rows of the equity view's table: one per player 0 to 9 with its name, whether the row is
// shown (the player has a range), whether the player takes part in the calculation, and its
// equity in per cent (not a number where the row has no figure of its own player). Every role
// answers for the row, whatever the column. GUI thread only.

#include <QAbstractTableModel>
#include <QHash>
#include <QMetaObject>
#include <QString>
#include <array>

namespace ui {

class PlayerNameModel;

class EquityTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Roles {
        EnablePlayerCalculationRole = 256,
        VisiblePlayerRole = 257,
        PlayerNameRole = 258,
        EquityRole = 259,
    };
    static constexpr int NUMBER_OF_ROWS = 10;
    static constexpr int NUMBER_OF_COLUMNS = 3;

    explicit EquityTableModel(const PlayerNameModel* playerNameModel, QObject* parent = nullptr);

    // Takes the ten names of that model and follows its renames (the previous model is left).
    void SetPlayerNameModel(const PlayerNameModel* playerNameModel);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        QString playerName;
        bool visible = false;
        bool calculationEnabled = false;
        double equity = 0.0;  // per cent; not a number where the row shows no figure
    };

    bool isRowIndex(const QModelIndex& index) const;
    void renamePlayer(int playerID, const QString& playerName);

    std::array<Row, NUMBER_OF_ROWS> rows;
    const PlayerNameModel* playerNameModel = nullptr;
    QMetaObject::Connection nameConnection;
};

}  // namespace ui
