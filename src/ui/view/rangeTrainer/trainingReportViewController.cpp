/*
 * Builds the report screen in one pass of the constructor: it stores the sessions, computes a
 * report model from the given ones and lays out matrix, chart and table over that model. The chart
 * is a QML scene, which refreshQML loads with the graph model and the requests object as context
 * properties and then asks to draw. The back button leaves the screen by passing a new dashboard
 * state on in a signal.
 */
#include "ui/view/rangeTrainer/trainingReportViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/model/rangeTrainer/trainingReportModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/utility/qmlScene.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingReportSceneInterface.h"
#include "ui/view/rangeTrainer/trainingStateWidgets.h"

namespace ui {

TrainingReportViewController::TrainingReportViewController(
    MainModelController& mainController, TrainingSetModel& sets, TrainingSessionModel& sessions,
    const std::vector<backend::rangeTrainer::TrainingSession*>& reported, QWidget* parent)
    : TrainingViewControllerStateBase(parent),
      controller(mainController),
      setModel(sets),
      sessionModel(sessions) {
    sessionModel.StoreToSettings();

    QVBoxLayout* layout = trainingStateWidgets::createStateLayout(tr("Training reports"), this);

    report = new TrainingReportModelController(reported, setModel, this);

    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(trainingStateWidgets::createMatrixView(*report, row), 1);
    chart = new QQuickWidget(row);
    chart->setObjectName(QStringLiteral("successChart"));
    // A child after the chart: it outlives the scene that handles its requests.
    sceneInterface = new TrainingReportSceneInterface(this);
    rowLayout->addWidget(chart, 1);
    layout->addWidget(row, 2);
    layout->addWidget(trainingStateWidgets::createScenarioTable(*report, this), 1);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    auto* backButton = new QPushButton(tr("Back to dashboard..."), bar);
    backButton->setObjectName(QStringLiteral("backButton"));
    barLayout->addWidget(backButton);
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(bar, 0);
    connect(backButton, &QPushButton::clicked, this, [this] {
        emit requestStateChange(
            new TrainingDashboardViewController(controller, setModel, sessionModel));
    });
    // Comes last, as it uses report, chart and sceneInterface.
    refreshQML();
}

// The children are deleted after this body, in the order they were added. The report was given its
// parent before the chart's row was, so it would go first.
TrainingReportViewController::~TrainingReportViewController() {
    // The scene reads the graph model: it goes before the models do.
    chart->setSource(QUrl());
}

void TrainingReportViewController::updateStyle() {}

void TrainingReportViewController::refreshQML() {
    qmlScene::load(*chart, QUrl(QStringLiteral("qrc:/resources/qml/RangeTrainerGraph.qml")),
                   {{QStringLiteral("resultModel"), report->GetTrainingSuccessGraphModel()},
                    {TrainingReportSceneInterface::contextName, sceneInterface}});
    // A scene that failed to load has no root object, and so nothing that could handle the
    // requests.
    if (chart->rootObject() != nullptr) sceneInterface->requireHandled();
    emit sceneInterface->drawPointsRequested();
}

bool TrainingReportViewController::event(QEvent* event) {
    return TrainingViewControllerStateBase::event(event);
}

}  // namespace ui
