#pragma once

// The logic of ui::EquityTableViewController (see there).

#include <QObject>
#include <array>
#include <map>
#include <memory>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/tree/tree.h"
#include "ui/model/playerCount.h"
#include "ui/view/equityTables/equityTableViewController.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QMovie;
class QPushButton;
class QQuickWidget;

namespace ui {

class ColumnSelectionView;
class EquityMatrixModel;
class EquityMatrixTableModel;
class EquityMatrixTableSortModel;
class HandMatrixView;
class HandRangeModelController;
class HandRangeTreeModel;
class ResultFreshness;
class SpanSliderWithSpinBoxes;

class EquityTableViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    EquityTableViewControllerPrivate(EquityTableViewController* owner,
                                     MainModelController& mainModelController,
                                     const PlayerNameModel& playerNames,
                                     CardSelectionTableModel& cardModel,
                                     EquityTableCalculationModel& calculationModel);
    // Aborts the calculation.
    ~EquityTableViewControllerPrivate() override;

    void updatePlayerDropdown();
    void refreshQML();
    void updateStyle();
    int getNumberOfMatricesPerRow(int numberOfPlayers) const;
    int tickedCount() const;
    // The calculate button at rest: no animation, "Calculate".
    void showIdle();
    // Dims the matrices (with a tool tip saying why) while their equities are out of date.
    void showMatricesStale(bool stale);
    // Another document is shown: a running calculation stops, and the matrices and the table
    // hold no ranges and no equities, as before any calculation.
    void clearResults();

    // A player's tick in the player list: the players to calculate take it, the matrices are
    // laid out again.
    void setPlayerTicked(int player, bool ticked);
    // The range of the chosen player's hands that pass both filters (all at weight 1000).
    backend::range::HandRange filteredRange() const;
    // "range", or group "<name>" when the chosen player's current range has a range as parent.
    QString destinationWord() const;
    // The two entries of the "Use range" menu, in a menu of the shell (caller owns it).
    QMenu* createCopyRangeMenu();

private slots:
    void toggleCalculation();
    void exportCurrentTable();
    void updateMatrixViewEquities(backend::intensiveCalculations::EquityTables result);

private:
    void createBottomSplitterArea(QWidget* pane);
    void initModelControllers();
    void connectSignals();
    void initHandMatrixViewLayout();
    void updateHandMatrixViewLayout();
    void updateHandRangeModelControllers();
    void connectFilterSignals();
    void updateFilters();
    void showCopyRangeContextMenu();
    void insertFilteredHands();
    void copyFilteredHands();

public:
    EquityTableViewController* owner;
    MainModelController& mainModelController;
    const PlayerNameModel& playerNames;
    CardSelectionTableModel& cardModel;
    EquityTableCalculationModel& calculationModel;
    std::map<int, bool> playersToCalculate;
    ColumnSelectionView* playerList = nullptr;
    QWidget* matrixArea = nullptr;
    QGridLayout* matrixGrid = nullptr;
    // Trees first: the tree models and the controllers work on them and go before them.
    std::array<std::unique_ptr<backend::range::Tree>, NUMBER_OF_PLAYERS> ownTrees;
    std::array<std::unique_ptr<HandRangeTreeModel>, NUMBER_OF_PLAYERS> ownTreeModels;
    std::array<std::unique_ptr<HandRangeModelController>, NUMBER_OF_PLAYERS> ownControllers;
    QMovie* loadingAnimation = nullptr;
    QPushButton* calculateButton = nullptr;
    // Below the button: which ticked players the last start found without a hand left, and
    // whether nothing was calculated for that.
    QLabel* noHandLabel = nullptr;
    bool running = false;
    // Whether the equities shown belong to the current ranges, board and dead cards (a child of
    // the shell); the input revision the last start was for.
    ResultFreshness* freshness = nullptr;
    int startedRevision = 0;
    std::array<HandMatrixView*, NUMBER_OF_PLAYERS> handMatrices{};
    std::array<EquityMatrixModel*, NUMBER_OF_PLAYERS> equityMatrixModels{};
    EquityMatrixTableModel* tableModel = nullptr;
    EquityMatrixTableSortModel* sortModel = nullptr;
    QComboBox* playerDropdown = nullptr;
    QCheckBox* groupCheckBox = nullptr;
    QPushButton* useRangeButton = nullptr;
    QPushButton* exportButton = nullptr;
    int chosenPlayer = 0;
    SpanSliderWithSpinBoxes* equityFilter = nullptr;
    SpanSliderWithSpinBoxes* bestOfFilter = nullptr;
    QQuickWidget* quickWidget = nullptr;
};

}  // namespace ui
