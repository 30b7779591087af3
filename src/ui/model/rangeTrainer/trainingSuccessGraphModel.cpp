/*
 * Keeps a copy of the session counts and computes a chart point only when a view asks for its row.
 */
#include "ui/model/rangeTrainer/trainingSuccessGraphModel.h"

namespace ui {

QString TrainingSuccessPoint::toString() const {
    // With x = 3 and y = 0.875 the text is "3: 87.5".
    return QStringLiteral("%1: %2").arg(x).arg(y * 100.0, 0, 'f', 1);
}

TrainingSuccessGraphModel::TrainingSuccessGraphModel(QObject* parent) : QAbstractListModel(parent) {
    // The converter is global to the process and a second registration of it fails, so the static
    // makes only the first model register it.
    static const bool registered = QMetaType::registerConverter<TrainingSuccessPoint, QString>(
        &TrainingSuccessPoint::toString);
    Q_UNUSED(registered);
}

void TrainingSuccessGraphModel::SetSessionResults(const std::vector<SessionResult>& newResults) {
    beginResetModel();
    results = newResults;
    endResetModel();
}

int TrainingSuccessGraphModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(results.size());
}

QVariant TrainingSuccessGraphModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.column() != 0 || index.row() < 0 ||
        index.row() >= rowCount()) {
        return QVariant();
    }
    const SessionResult& result = results[static_cast<std::size_t>(index.row())];
    // Both counts become double before the division: 7 of 8 gives 0.875, where int division would
    // give 0.
    TrainingSuccessPoint point;
    point.x = index.row() + 1;
    // 0 / 0 stays not a number: the chart draws no point there.
    point.y = static_cast<double>(result.correctItems) / static_cast<double>(result.totalItems);
    return QVariant::fromValue(point);
}

}  // namespace ui
