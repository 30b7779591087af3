#pragma once

// The rows of the equity tables view's table: one player's hands from an equity matrix model,
// one row per hand class (grouped) or per suit combination, with equity, win, split and loss as
// fractions and the number of weighted combinations. Hands the matrix model filters out give no
// row. Rows change only in UpdateData, which its owner calls after changing the matrix model.
//
// Roles (for QML): 256 "label", 257 "equity", 258 "winPercentage", 259 "splitPercentage",
// 260 "lossPercentage" (each a map {"percentage": per cent}), 261 "combinations" (a number).

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace ui {

class EquityMatrixModel;

class EquityMatrixTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Roles {
        LabelRole = 256,
        EquityRole = 257,
        WinPercentageRole = 258,
        SplitPercentageRole = 259,
        LossPercentageRole = 260,
        CombinationsRole = 261,
    };
    static constexpr int NUMBER_OF_COLUMNS = 10;

    struct Row {
        QString label;
        double equity = 0;
        double win = 0;
        double split = 0;
        double loss = 0;
        double combinations = 0;
    };

    explicit EquityMatrixTableModel(QObject* parent = nullptr);

    // Shows that matrix model's hands (not owned) and rebuilds the rows.
    void SetEquityMatrixModel(EquityMatrixModel& model);
    const EquityMatrixModel* GetEquityMatrixModel() const { return matrixModel; }
    // One row per hand class (true) or per suit combination (false); rebuilds the rows.
    void SetGroupHands(bool group);
    bool GetGroupHands() const { return groupHands; }

    // Rebuilds the rows from the matrix model. With as many rows as before they are replaced in
    // place (dataChanged over the whole table when there is a row); otherwise inside a reset.
    void UpdateData();

    // The row's figures (row within 0 to rowCount() - 1).
    const Row& GetRow(int row) const { return rows[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void buildRows(std::vector<Row>& target) const;

    EquityMatrixModel* matrixModel = nullptr;
    bool groupHands = true;
    std::vector<Row> rows;
};

}  // namespace ui
