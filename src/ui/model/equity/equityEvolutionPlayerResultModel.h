#pragma once

// One player's equity for each of the 52 cards that could come next on the board, as a list of
// 52 rows in the engine's card order (row = 13 x suit + rank; suits diamonds, hearts, spades,
// clubs; ranks deuce to ace). The evolution view keeps one per player and draws them as bars.

#include <QAbstractListModel>
#include <array>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"

namespace ui {

class EquityEvolutionPlayerResultModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int NUMBER_OF_CARDS = 52;
    // Below this total weight a card has no equity (it cannot come, or the player took no part).
    static constexpr double MINIMUM_TOTAL_WEIGHT = 0.0001;

    using Bars =
        std::array<backend::intensiveCalculations::EquityEvolutionBarResult, NUMBER_OF_CARDS>;

    explicit EquityEvolutionPlayerResultModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display role: (wins + ties) / total as a fraction of 1 when the total reaches
    // MINIMUM_TOTAL_WEIGHT; otherwise, and for every other role or row, an invalid value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Takes all 52 bars and signals a change of every row.
    void Update(const Bars& newBars);

private:
    Bars bars{};
};

}  // namespace ui
