/*
 * Keeps a copy of the report's rows and serves each cell in two forms, text for display and the
 * plain value for sorting.
 */
#include "ui/model/rangeTrainer/trainingSuccessPerScenarioTableModel.h"

namespace ui {

TrainingSuccessPerScenarioTableModel::TrainingSuccessPerScenarioTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void TrainingSuccessPerScenarioTableModel::SetScenarioResults(
    const std::vector<ScenarioResult>& newResults) {
    // Views discard their indexes at the reset, so the row count may change freely between these
    // two calls.
    beginResetModel();
    results = newResults;
    endResetModel();
}

int TrainingSuccessPerScenarioTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(results.size());
}

int TrainingSuccessPerScenarioTableModel::columnCount(const QModelIndex& parent) const {
    // data treats each column other than 0 as the rate, so a further column needs its own branch
    // there and a title in headerData.
    return parent.isValid() ? 0 : 2;
}

QVariant TrainingSuccessPerScenarioTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
        index.column() >= columnCount()) {
        return QVariant();
    }
    const ScenarioResult& result = results[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        // A rate of 0.875 shows as "87.5".
        return index.column() == 0 ? QVariant(result.scenarioName)
                                   : QVariant(QString::number(result.successRate * 100.0, 'f', 1));
    }
    if (role == SortRole) {
        // The rate stays a double so that it sorts as a number: as text, "100.0" would come before
        // "87.5".
        return index.column() == 0 ? QVariant(result.scenarioName) : QVariant(result.successRate);
    }
    return QVariant();
}

QVariant TrainingSuccessPerScenarioTableModel::headerData(int section, Qt::Orientation orientation,
                                                          int role) const {
    if (orientation == Qt::Vertical) {
        // The base class numbers the rows from 1.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (section) {
        case 0:
            return tr("Scenario name");
        case 1:
            return tr("Success rate in %");
        default:
            return QVariant();
    }
}

}  // namespace ui
