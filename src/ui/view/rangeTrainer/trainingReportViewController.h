#pragma once

// The training report of a list of sessions (those of one set): writes all sessions to the
// settings, then shows the hand matrix of correct answers, the chart of the success rate per
// session and the success rate per scenario, computed once when the state is built.

#include <vector>

#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

class QQuickWidget;

namespace backend::rangeTrainer {
struct TrainingSession;
}

namespace ui {

class MainModelController;
class TrainingReportModelController;
class TrainingReportSceneInterface;
class TrainingSessionModel;
class TrainingSetModel;

class TrainingReportViewController : public TrainingViewControllerStateBase {
    Q_OBJECT

public:
    TrainingReportViewController(
        MainModelController& controller, TrainingSetModel& setModel,
        TrainingSessionModel& sessionModel,
        const std::vector<backend::rangeTrainer::TrainingSession*>& sessions,
        QWidget* parent = nullptr);
    ~TrainingReportViewController() override;

    void updateStyle() override;
    // Loads the chart scene anew over the graph model and draws the points.
    void refreshQML();

protected:
    bool event(QEvent* event) override;

private:
    MainModelController& controller;
    TrainingSetModel& setModel;
    TrainingSessionModel& sessionModel;
    TrainingReportModelController* report = nullptr;
    QQuickWidget* chart = nullptr;
    // What the report asks of the chart scene; the scene handles every request.
    TrainingReportSceneInterface* sceneInterface = nullptr;
};

}  // namespace ui
