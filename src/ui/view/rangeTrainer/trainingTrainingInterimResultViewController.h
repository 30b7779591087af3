#pragma once

// The verdict on a training item: judges the answer against the scenario's reaction ranges,
// records it in the session's last item, and leads on with "Continue... (C)" (the C key clicks
// it) to the next item or, after the last one, to the session result. "Abort training session"
// removes the session and returns to the dashboard.

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/view/rangeTrainer/trainingStateShortcuts.h"
#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

class QVBoxLayout;

namespace ui {

class MainModelController;
class TrainingSessionModel;
class TrainingSetModel;

class TrainingTrainingInterimResultViewController : public TrainingViewControllerStateBase {
    Q_OBJECT

public:
    // scenario: the scenario of the session's last item, with that item's seats and actions.
    TrainingTrainingInterimResultViewController(
        MainModelController& controller, TrainingSetModel& setModel,
        TrainingSessionModel& sessionModel, int sessionRow,
        backend::rangeTrainer::TrainingScenario scenario, backend::rangeTrainer::Action chosen,
        int itemNumber, int numberOfItems, QWidget* parent = nullptr);
    ~TrainingTrainingInterimResultViewController() override;

    void updateStyle() override;

    // Whether the action is a correct answer for the hand (card mask) in the scenario: some
    // reaction range i holds the hand and actionForReactionRangeIndex[i] is the action.
    static bool isCorrect(const backend::rangeTrainer::TrainingScenario& scenario,
                          unsigned long long hand, backend::rangeTrainer::Action chosen);

private:
    void buildBar(QVBoxLayout& layout);
    void continueTraining();
    void abortTraining();
    void leaveLater(const char* reason);
    void handOver(const NextState& next);

    MainModelController& controller;
    TrainingSetModel& setModel;
    TrainingSessionModel& sessionModel;
    const int sessionRow;
    const int itemNumber;
    const int numberOfItems;
    TrainingStateShortcuts shortcuts;
};

}  // namespace ui
