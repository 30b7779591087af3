#pragma once

// The two screens of one training item, the question and its verdict. Both belong to a session of
// the session model (by row), are titled "Training item n/m", click their buttons by keys and hand
// over to their successor once. When their session or its set is gone, they return to the
// dashboard.

#include <functional>

#include "ui/view/rangeTrainer/trainingStateShortcuts.h"
#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

class QVBoxLayout;

namespace backend::rangeTrainer {
struct TrainingSession;
}

namespace ui {

class MainModelController;
class TrainingSessionModel;
class TrainingSetModel;

class TrainingItemStateBase : public TrainingViewControllerStateBase {
    Q_OBJECT

protected:
    // itemNumber counts from 1 to numberOfItems.
    TrainingItemStateBase(MainModelController& controller, TrainingSetModel& setModel,
                          TrainingSessionModel& sessionModel, int sessionRow, int itemNumber,
                          int numberOfItems, QWidget* parent);
    ~TrainingItemStateBase() override;

    using NextState = std::function<TrainingViewControllerStateBase*()>;
    // Builds the next state and hands over to it, at the first hand-over only.
    void handOver(const NextState& next);
    // Writes the reason to the debug log and returns to the dashboard once control is back in
    // the event loop (a state is not connected to the host while it is being built).
    void leaveLater(const char* reason);
    // The item's session; null when the row holds none.
    backend::rangeTrainer::TrainingSession* session() const;

    MainModelController& controller;
    TrainingSetModel& setModel;
    TrainingSessionModel& sessionModel;
    const int sessionRow;
    const int itemNumber;
    const int numberOfItems;
    TrainingStateShortcuts shortcuts;
    // The screen's layout, below its title.
    QVBoxLayout* const layout;
};

}  // namespace ui
