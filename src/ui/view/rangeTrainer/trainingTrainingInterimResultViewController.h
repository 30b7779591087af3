#pragma once

// The verdict on a training item: judges the answer against the scenario's reaction ranges,
// records it in the session's last item, and leads on with "Continue... (C)" (the C key clicks
// it) to the next item or, after the last one, to the session result. "Abort training session"
// removes the session and returns to the dashboard.

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/view/rangeTrainer/trainingItemStateBase.h"

namespace ui {

class TrainingTrainingInterimResultViewController : public TrainingItemStateBase {
    Q_OBJECT

public:
    // scenario: the scenario of the session's last item, with that item's seats and actions.
    TrainingTrainingInterimResultViewController(MainModelController& controller,
                                                TrainingSetModel& setModel,
                                                TrainingSessionModel& sessionModel, int sessionRow,
                                                backend::rangeTrainer::TrainingScenario scenario,
                                                backend::rangeTrainer::Action chosen,
                                                int itemNumber, int numberOfItems,
                                                QWidget* parent = nullptr);
    ~TrainingTrainingInterimResultViewController() override;

    void updateStyle() override;

    // Whether the action is a correct answer for the hand (card mask) in the scenario: some
    // reaction range i holds the hand and actionForReactionRangeIndex[i] is the action.
    static bool isCorrect(const backend::rangeTrainer::TrainingScenario& scenario,
                          unsigned long long hand, backend::rangeTrainer::Action chosen);

private:
    void buildBar();
    void continueTraining();
    void abortTraining();
};

}  // namespace ui
