#pragma once

// The logic of ui::EquityGraphViewController (see there).

#include <QModelIndex>
#include <QObject>
#include <QVariant>
#include <array>
#include <map>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "ui/model/equity/equityGraphGroupModel.h"
#include "ui/model/equity/equityGraphResultModel.h"
#include "ui/model/playerCount.h"
#include "ui/view/equity/equityGraphViewController.h"

class QGridLayout;
class QLabel;
class QMovie;
class QPushButton;
class QQuickWidget;

namespace ui {

class BoardHitSchemaDropdown;
class BoardHitTreeModel;
class CardFactory;
class ColumnSelectionView;
class EquityGraphCalculationModel;
class EquityGraphSceneInterface;
class ResultFreshness;

class EquityGraphViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    // Builds the owner's child widgets and layout.
    EquityGraphViewControllerPrivate(EquityGraphViewController& owner,
                                     MainModelController& mainModelController,
                                     PlayerNameModel& playerNames,
                                     EquityGraphCalculationModel& calculationModel);
    // Stops the calculation and deletes the scene, which reads the models of this part.
    ~EquityGraphViewControllerPrivate() override;

    void refreshQML();
    void updateStyle() { refreshQML(); }
    ResultFreshness* resultFreshness() const { return freshness; }

protected:
    // The shell shown again (its dock tab chosen): a result held back while it was hidden is
    // announced.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void toggleEvaluation();
    void updateBoardDependentViews();

private:
    void resetButtonAppearances();
    void updateClusterNonClusterVisibilities();
    // Every band emptied, the legend too, and a running calculation stopped: what is shown no
    // longer belongs to the mode or the groups chosen.
    void clearGraphGroups();
    void updateSchemaByIndex(const QModelIndex& index);
    void storeSelectedSchemaRow();
    void updateAreaModels(const backend::intensiveCalculations::EquityGraphResult& result);
    void takeResult(const backend::intensiveCalculations::EquityGraphResult& result);
    QVariantList getAreaModelList();
    void updatePlayersToEvaluateInQML();
    void setLegend(const QVariant& legend);
    bool clusterMode() const;
    void announceHeldBackResult();
    // Puts the groups and evaluate part beside the mode part, or below it in a narrow section.
    void arrangeToolBar();

    EquityGraphViewController& owner;
    MainModelController& mainModelController;
    PlayerNameModel& playerNames;
    EquityGraphCalculationModel& calculationModel;
    // Whether the points belong to the current inputs; the input revision the last start was for.
    ResultFreshness* freshness = nullptr;
    int startedRevision = 0;
    QPushButton* evaluateButton = nullptr;
    EquityGraphResultModel resultModel;
    QQuickWidget* quickWidget = nullptr;
    // What the view asks of the scene; the scene handles every request.
    EquityGraphSceneInterface* sceneInterface = nullptr;
    QMovie* loadingAnimation = nullptr;
    ColumnSelectionView* playerList = nullptr;
    std::map<int, bool> playersToEvaluate{{0, true}, {1, true}};
    QPushButton* sortButton = nullptr;
    QPushButton* clusterButton = nullptr;
    std::array<EquityGraphGroupModel, NUMBER_OF_PLAYERS> groupModels;
    QLabel* groupsLabel = nullptr;
    BoardHitSchemaDropdown* schemaDropdown = nullptr;
    BoardHitTreeModel* categoryTreeModel = nullptr;
    QLabel* boardLabel = nullptr;
    QLabel* boardPicture = nullptr;
    QWidget* toolBar = nullptr;
    QWidget* modeBar = nullptr;
    QWidget* evaluateBar = nullptr;
    QGridLayout* toolBarGrid = nullptr;
    QVariant legend;
    // The display mode of the calculation last started: its results belong to that mode only.
    EquityGraphResultModel::ResultMode calculationMode = EquityGraphResultModel::AnyMode;
};

}  // namespace ui
