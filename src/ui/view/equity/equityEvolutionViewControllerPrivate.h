#pragma once

// The logic of ui::EquityEvolutionViewController (see there).

#include <QObject>
#include <array>
#include <map>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"
#include "ui/model/playerCount.h"
#include "ui/view/equity/equityEvolutionViewController.h"

class QMovie;
class QPushButton;
class QQuickWidget;

namespace ui {

class ColumnSelectionView;
class EquityEvolutionSceneInterface;
class ResultFreshness;

class EquityEvolutionViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    EquityEvolutionViewControllerPrivate(EquityEvolutionViewController* owner,
                                         PlayerNameModel* playerNames,
                                         EquityEvolutionCalculationModel* calculationModel,
                                         CardSelectionTableModel* cardModel);
    // Stops the calculation.
    ~EquityEvolutionViewControllerPrivate() override;

    void refreshQML();
    void resetButtonAppearances();
    void updateStyle() { refreshQML(); }
    // A running calculation stops and the bars go (nothing computed is shown).
    void clearResults();

    EquityEvolutionViewController::PlayerRangeSource rangeSource;
    // Whether the bars belong to the current inputs; the input revision the last start was for.
    ResultFreshness* freshness = nullptr;
    int startedRevision = 0;

private slots:
    void toggleEvaluation();
    void updatePlayerNamesInQML();
    void updatePlayersToEvaluateInQML();

private:
    void updateResultModels(const backend::intensiveCalculations::EquityEvolutionResult& result);
    void playerCheckStateChanged(int player, bool ticked);

    EquityEvolutionViewController* owner;
    PlayerNameModel* playerNames;
    EquityEvolutionCalculationModel* calculationModel;
    CardSelectionTableModel* cardModel;
    QPushButton* evaluateButton = nullptr;
    std::array<EquityEvolutionPlayerResultModel, NUMBER_OF_PLAYERS> resultModels;
    QMovie* loadingAnimation = nullptr;
    ColumnSelectionView* playerList = nullptr;
    std::map<int, bool> playersToEvaluate{{0, true}, {1, true}};
    QQuickWidget* quickWidget = nullptr;
    // What the view asks of the scene; the scene handles every request.
    EquityEvolutionSceneInterface* sceneInterface = nullptr;
};

}  // namespace ui
