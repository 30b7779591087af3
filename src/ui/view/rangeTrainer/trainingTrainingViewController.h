#pragma once

// One training item of a session: deals a hand from a random scenario of the session's set,
// appends the item to the session at once, shows the hand history up to the hero's decision and
// one answer button per possible action (digit keys 1, 2, ... click them). An answer hands over
// to the verdict. When nothing can be dealt the state returns to the dashboard.

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/view/rangeTrainer/trainingItemStateBase.h"

namespace ui {

class TrainingTrainingViewController : public TrainingItemStateBase {
    Q_OBJECT

public:
    // itemNumber counts from 1 to numberOfItems.
    TrainingTrainingViewController(MainModelController& controller, TrainingSetModel& setModel,
                                   TrainingSessionModel& sessionModel, int sessionRow,
                                   int itemNumber, int numberOfItems, QWidget* parent = nullptr);
    ~TrainingTrainingViewController() override;

    void updateStyle() override;

    // Attempts at dealing before the session is given up.
    static constexpr int kDealAttempts = 100;

private:
    // Deals into item and scenario; false when no attempt dealt an item with answers.
    bool deal(const backend::rangeTrainer::TrainingSet& set);
    void buildAnswers();

    backend::rangeTrainer::TrainingItem item;
    // The set's scenario that the item was dealt from, with the item's seats and actions.
    backend::rangeTrainer::TrainingScenario scenario;
};

}  // namespace ui
