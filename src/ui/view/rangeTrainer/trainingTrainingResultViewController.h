#pragma once

// The result of one training session: writes all sessions to the settings, shows the score, the
// hand matrix of correct answers and the success rate per scenario of this session, and leads
// back to the dashboard.

#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

namespace backend::rangeTrainer {
struct TrainingSession;
}

namespace ui {

class MainModelController;
class TrainingSessionModel;
class TrainingSetModel;

class TrainingTrainingResultViewController : public TrainingViewControllerStateBase {
    Q_OBJECT

public:
    TrainingTrainingResultViewController(MainModelController& controller,
                                         TrainingSetModel& setModel,
                                         TrainingSessionModel& sessionModel, int sessionRow,
                                         QWidget* parent = nullptr);
    ~TrainingTrainingResultViewController() override;

    void updateStyle() override;

    // "You got <b>15</b> out of <b>20</b> items correct: <b>75.0 %</b> precision."; a session
    // without items has no rate and shows "-" in its place.
    static QString summaryText(const backend::rangeTrainer::TrainingSession& session);

private:
    MainModelController& controller;
    TrainingSetModel& setModel;
    TrainingSessionModel& sessionModel;
};

}  // namespace ui
