#pragma once

// The success rate per scenario of a report: the scenario's title and its rate, one row per
// title. The display role shows the rate in per cent with one decimal; the sort role (Qt::UserRole)
// gives the title and the exact rate (a fraction of 1).

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace ui {

// One row of the table.
struct ScenarioResult {
    // The scenario's title; empty when the scenario was not found in its set.
    QString scenarioName;
    // Correct items divided by items, 0 to 1.
    double successRate = 0.0;
};

class TrainingSuccessPerScenarioTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int SortRole = Qt::UserRole;

    explicit TrainingSuccessPerScenarioTableModel(QObject* parent = nullptr);

    // Replaces the rows inside a model reset.
    void SetScenarioResults(const std::vector<ScenarioResult>& results);

    // Rows are scenarios; a valid parent has no rows or columns.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<ScenarioResult> results;
};

}  // namespace ui
