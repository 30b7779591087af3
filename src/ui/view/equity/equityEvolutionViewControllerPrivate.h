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

namespace ui::qmlScene {
struct Contract;
}

namespace ui {

class ColumnSelectionView;
class ResultFreshness;

class EquityEvolutionViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    // The functions of the scene's root that the view calls.
    static const qmlScene::Contract& sceneContract();

    EquityEvolutionViewControllerPrivate(EquityEvolutionViewController* owner,
                                         PlayerNameModel* playerNames,
                                         EquityEvolutionCalculationModel* calculationModel,
                                         CardSelectionTableModel* cardModel);
    // Stops the calculation.
    ~EquityEvolutionViewControllerPrivate() override;

    void refreshQML();
    void resetButtonAppearances();
    void updateStyle() { refreshQML(); }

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
    // Calls a function of the scene's root (one of the contract's); nothing without a scene.
    void invokeInScene(const char* signature);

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
};

}  // namespace ui
