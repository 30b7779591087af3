#pragma once

// The panel of the "Equity Graph" section: for the ticked players, the equity of every hand of
// each player's range sorted by equity, either all players in one chart or one chart per player
// with coloured bands for the hand-type groups of a board-hit schema and a legend of the groups
// (drawn by the QML scene EquityGraphGrid.qml). The calculation enumerates heads-up and samples
// with three or more players (or clustered before the flop); one button starts and stops it.
// Points of earlier ranges, board or dead cards are dimmed as out of date until the next result.

#include <QWidget>
#include <memory>

namespace ui {

class EquityGraphCalculationModel;
class EquityGraphViewControllerPrivate;
class MainModelController;
class PlayerNameModel;
class ResultFreshness;

class EquityGraphViewController : public QWidget {
    Q_OBJECT

public:
    // The players' ranges, the cards, the board-hit category tree and the schema choice come
    // from the main model controller. The models must outlive the view.
    EquityGraphViewController(MainModelController& mainModelController,
                              PlayerNameModel& playerNames,
                              EquityGraphCalculationModel& calculationModel,
                              QWidget* parent = nullptr);
    // Stops the calculation.
    ~EquityGraphViewController() override;

    // Reloads the scene for the current light or dark style.
    void updateStyle();

    // Whether the points shown belong to the current ranges, board and dead cards (owned by the
    // view).
    ResultFreshness* GetResultFreshness() const;

private:
    std::unique_ptr<EquityGraphViewControllerPrivate> d;
};

}  // namespace ui
