#include "ui/model/equityTables/equityMatrixTableSortModel.h"

#include <QVariantMap>
#include <algorithm>
#include <utility>

#include "backend/intensiveCalculations/cards.h"

namespace ui {

EquityMatrixTableSortModel::EquityMatrixTableSortModel(QObject* parent)
    : QSortFilterProxyModel(parent) {
    // The base never sorts or filters here; it only passes the source's changes on.
    setDynamicSortFilter(false);
}

void EquityMatrixTableSortModel::setSourceModel(QAbstractItemModel* source) {
    if (QAbstractItemModel* previous = sourceModel()) {
        disconnect(previous, nullptr, this, nullptr);
    }
    // The list is rebuilt before the base class's own handler announces the source's reset (so
    // that views reading after the reset see the new order), and the re-sorted rows are announced
    // once this proxy's reset is over.
    if (source != nullptr) {
        connect(source, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
    }
    QSortFilterProxyModel::setSourceModel(source);
    if (source != nullptr) {
        connect(source, &QAbstractItemModel::modelReset, this,
                &EquityMatrixTableSortModel::announce);
        // The base class would pass each data change on in source order; the re-sorted rows are
        // announced once by resort instead, so views update once per change.
        disconnect(source, SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)), this,
                   SLOT(_q_sourceDataChanged(QModelIndex, QModelIndex, QVector<int>)));
        connect(source, &QAbstractItemModel::dataChanged, this,
                &EquityMatrixTableSortModel::resort);
    }
    reset();
}

void EquityMatrixTableSortModel::sort(int column, Qt::SortOrder newOrder) {
    sortRoleValue = 256 + column;
    order = newOrder;
    resort();
}

QModelIndex EquityMatrixTableSortModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.row() < 0 ||
        proxyIndex.row() >= static_cast<int>(sorted.size())) {
        return {};
    }
    return sorted[static_cast<std::size_t>(proxyIndex.row())];
}

QModelIndex EquityMatrixTableSortModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.row() < 0 ||
        sourceIndex.row() >= static_cast<int>(proxyRows.size())) {
        return {};
    }
    return index(proxyRows[static_cast<std::size_t>(sourceIndex.row())], sourceIndex.column());
}

double EquityMatrixTableSortModel::labelKey(const QString& label) {
    if (label.size() < 2) {
        return 0;
    }
    const auto rankValue = [](QChar character) {
        return backend::intensiveCalculations::getValueNumber(character.toLatin1());
    };
    const int a = rankValue(label[0]);
    const int b = rankValue(label.size() <= 3 ? label[1] : label[2]);
    double key = (12 - a) * 10000.0 + (12 - b) * 100.0;
    if (label.size() == 3 && label[2] == QLatin1Char('s')) {
        key += 1;
    }
    return key;
}

double EquityMatrixTableSortModel::sortKey(const QVariant& value) {
    if (value.type() == QVariant::Map) {
        return value.toMap().value(QStringLiteral("percentage")).toDouble();
    }
    if (value.type() == QVariant::String) {
        return labelKey(value.toString());
    }
    return value.toDouble();
}

bool EquityMatrixTableSortModel::keyLess(double left, double right) const {
    // Ascending lists the highest values (and the highest hands) first.
    return order == Qt::DescendingOrder ? left < right : left > right;
}

bool EquityMatrixTableSortModel::unofficialLessThan(const QModelIndex& left,
                                                    const QModelIndex& right) const {
    return keyLess(sortKey(left.data(sortRoleValue)), sortKey(right.data(sortRoleValue)));
}

void EquityMatrixTableSortModel::reset() {
    rebuild();
    announce();
}

void EquityMatrixTableSortModel::rebuild() {
    sorted.clear();
    if (QAbstractItemModel* source = sourceModel()) {
        const int rows = source->rowCount();
        sorted.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            sorted.push_back(source->index(row, 0));
        }
    }
    sortList();
}

void EquityMatrixTableSortModel::resort() {
    sortList();
    announce();
}

void EquityMatrixTableSortModel::sortList() {
    // Each row's key is read once; the keys are then sorted with the same relation.
    std::vector<std::pair<double, QModelIndex>> keyed;
    keyed.reserve(sorted.size());
    for (const QModelIndex& index : sorted) {
        keyed.emplace_back(sortKey(index.data(sortRoleValue)), index);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [this](const auto& left, const auto& right) {
        return keyLess(left.first, right.first);
    });
    proxyRows.assign(keyed.size(), 0);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        sorted[i] = keyed[i].second;
        const int sourceRow = sorted[i].row();
        if (sourceRow >= 0 && sourceRow < static_cast<int>(proxyRows.size())) {
            proxyRows[static_cast<std::size_t>(sourceRow)] = static_cast<int>(i);
        }
    }
}

void EquityMatrixTableSortModel::announce() {
    const int rows = rowCount();
    if (rows > 0 && rows == static_cast<int>(sorted.size())) {
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1), {});
    }
}

}  // namespace ui
