#pragma once

// The "Equities" section: one table row per player (check box, name, equity as number and bar,
// drawn by the QML scene EquityTableView.qml) and one button that starts the equity calculation
// of the ticked players and stops it again. It picks complete enumeration where that is quick
// (fewer than three players, no dead cards, no board or at least a flop) and Monte Carlo
// sampling otherwise, and shows interim results while sampling runs. Before anything is computed
// the figures are blank; figures of earlier players, ranges, board or dead cards are dimmed as out
// of date until the next result (ResultFreshness). A row shows only a figure computed for its own
// player; a ticked player that has no hand left (empty range, or every hand taken by the board or
// the dead cards) takes no part and shows no figure, and the line below the table tells which
// player and why. With fewer than two players left, nothing runs, and the line says so.

#include <QString>
#include <QWidget>
#include <map>

#include "ui/model/equity/equityCalculationModel.h"

class QLabel;
class QMovie;
class QPushButton;
class QQuickWidget;

namespace ui {

class CardSelectionTableModel;
class EquityTableModel;
class PlayerNameModel;
class ResultFreshness;

class EquityCalculationView : public QWidget {
    Q_OBJECT

public:
    EquityCalculationView(const PlayerNameModel& playerNameModel,
                          const CardSelectionTableModel& cardsModel, QWidget* parent = nullptr);
    ~EquityCalculationView() override;

    void setModel(EquityCalculationModel& model);
    // Reloads the scene for the current light or dark style.
    void updateStyle();

    // The table's model (owned by the view).
    EquityTableModel* GetEquityTableModel() const { return equityTableModel; }
    // Whether the figures shown belong to the current inputs (owned by the view).
    ResultFreshness* GetResultFreshness() const { return freshness; }
    // Which ticked players have no hand left and why, as the line below the table shows it (the
    // names whole); empty when every ticked player has a hand.
    QString NoHandMessage() const { return noHandMessage; }

public slots:
    // Starts a calculation of the ticked players, or stops the running one.
    void ToggleEquityCalculation();
    // Another document is shown: a running calculation stops and the figures go, so that the
    // table is blank as before any calculation.
    void ClearResults();

private slots:
    void displayEquityFinalResults(ui::EquityCalculationModel::PlayerToDataMap data);
    void displayEquityInterimResults(ui::EquityCalculationModel::PlayerToDataMap data);
    void updateRowVisibility(ui::EquityCalculationModel::PlayerToRangeMap playerRanges);

private:
    enum class RunningKind { None, MonteCarlo, Enumeration };

    bool playerEquityToCalculate(int row) const;
    // Row to whether its player is ticked and has a range.
    std::map<int, bool> tickedPlayers() const;
    void displayEquityResults(const EquityCalculationModel::PlayerToDataMap& data);
    void endRunningState();
    void refreshQML();
    // The ticked players changed since last seen: the figures shown belong to the previous ones.
    void followTickedPlayers();
    // Tells in the line below the table which ticked players have no hand left.
    void updateNoHandMessage();

    const PlayerNameModel& playerNameModel;
    const CardSelectionTableModel& cardsModel;
    EquityCalculationModel* calculationModel = nullptr;
    EquityTableModel* equityTableModel = nullptr;
    QQuickWidget* quickWidget = nullptr;
    QPushButton* button = nullptr;
    QMovie* movie = nullptr;
    QLabel* noHandLabel = nullptr;
    // The scene's least height (header, a row, the notice's strip).
    int listLeastHeight = 0;
    QString noHandMessage;
    ResultFreshness* freshness = nullptr;
    // The players taking part as seen last (ticked rows of players with a range).
    std::map<int, bool> seenTicks;
    // Set while the rows follow new ranges, which are looked at once afterwards.
    bool updatingRows = false;
    // The input revision the running (or last) calculation was started for.
    int startedRevision = 0;
    bool running = false;
    RunningKind runningKind = RunningKind::None;
};

}  // namespace ui
