#pragma once

// The panel of the "Equity Evolution" section: for every ticked player a bar chart of that
// player's equity for each card that could come next (the turn on a flop, the river on a turn),
// drawn by the QML scene EquityEvolutionGraphGrid.qml. One button starts the Monte Carlo
// sampling, which shows interim results until the user finishes it, and stops it again. Bars of
// earlier ranges, board or dead cards are dimmed as out of date until the next result.

#include <QWidget>
#include <functional>

namespace backend::range {
class HandRange;
}

namespace ui {

class CardSelectionTableModel;
class EquityEvolutionCalculationModel;
class EquityEvolutionViewControllerPrivate;
class MainModelController;
class PlayerNameModel;
class ResultFreshness;

class EquityEvolutionViewController : public QWidget {
    Q_OBJECT

public:
    // The range of a player's current range node (null when there is none).
    using PlayerRangeSource = std::function<const backend::range::HandRange*(int player)>;

    // A start takes the ranges of the main model controller's current range nodes.
    EquityEvolutionViewController(PlayerNameModel* playerNames,
                                  EquityEvolutionCalculationModel* calculationModel,
                                  CardSelectionTableModel* cardModel,
                                  MainModelController* mainModelController, QWidget* parent);
    // Without a controller: the ranges come from SetPlayerRangeSource.
    EquityEvolutionViewController(PlayerNameModel* playerNames,
                                  EquityEvolutionCalculationModel* calculationModel,
                                  CardSelectionTableModel* cardModel, QWidget* parent = nullptr);
    ~EquityEvolutionViewController() override;

    // Where a start takes the ticked players' ranges from (the main model controller's current
    // range nodes); without a source every player is started without a range.
    void SetPlayerRangeSource(PlayerRangeSource source);

    // Reloads the scene for the current light or dark style.
    void updateStyle();

    // Whether the bars shown belong to the current ranges, board and dead cards (owned by the
    // view; the ranges are followed with a main model controller only).
    ResultFreshness* GetResultFreshness() const;

private:
    EquityEvolutionViewControllerPrivate* d;
};

}  // namespace ui
