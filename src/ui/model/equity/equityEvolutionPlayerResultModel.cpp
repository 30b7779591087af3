/*
 * Holds one player's 52 card results and works out the equity when a view asks for a row; an
 * update replaces them all at once.
 */
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"

namespace ui {

EquityEvolutionPlayerResultModel::EquityEvolutionPlayerResultModel(QObject* parent)
    : QAbstractListModel(parent) {}

int EquityEvolutionPlayerResultModel::rowCount(const QModelIndex& parent) const {
    // A list: only the invisible root has rows.
    return parent.isValid() ? 0 : NUMBER_OF_CARDS;
}

QVariant EquityEvolutionPlayerResultModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.parent().isValid() ||
        index.column() != 0 || index.row() < 0 || index.row() >= NUMBER_OF_CARDS) {
        return {};
    }
    const auto& bar = bars[static_cast<std::size_t>(index.row())];
    // The negated comparison also catches a total that is not a number, which a plain "less than"
    // would let through.
    if (!(bar.total >= MINIMUM_TOTAL_WEIGHT)) {
        return {};
    }
    return (bar.wins + bar.ties) / bar.total;
}

void EquityEvolutionPlayerResultModel::Update(const Bars& newBars) {
    bars = newBars;
    // An empty role list tells views that every role may have changed.
    emit dataChanged(index(0), index(NUMBER_OF_CARDS - 1), {});
}

}  // namespace ui
