#pragma once

// The panel of the dock section "Equity Tables": the per-hand equities of the ticked players'
// ranges against each other, as one equity-coloured hand matrix per ticked player and as a
// sortable table of one chosen player's hands, with an equity and a best-of filter, CSV export
// and the filtered hands as a new range or as range text. The calculation runs on private copies
// of the players' range trees taken at each start, so later range edits leave the results alone.
// A ticked player whose range the board and the dead cards leave no hand of sits out; the words
// below the button name each such player of the last start and why, and say when fewer than two
// players were left to calculate, in the words of the Equities list.

#include <QString>
#include <QWidget>

namespace ui {

class CardSelectionTableModel;
class EquityTableCalculationModel;
class EquityTableViewControllerPrivate;
class MainModelController;
class PlayerNameModel;

class EquityTableViewController : public QWidget {
    Q_OBJECT

public:
    EquityTableViewController(MainModelController& mainModelController,
                              const PlayerNameModel& playerNames,
                              CardSelectionTableModel& cardModel,
                              EquityTableCalculationModel& calculationModel,
                              QWidget* parent = nullptr);
    // Aborts the calculation.
    ~EquityTableViewController() override;

public slots:
    // Refills the player drop-down (theme icons) and reloads the table scene.
    void updateStyle();

private:
    friend class EquityTableViewControllerPrivate;
    EquityTableViewControllerPrivate* d;
};

}  // namespace ui
