/*
 * Gives the screens of a training item their common data, title and way out. A screen is left
 * through handOver, directly or by leaveLater, which returns to the dashboard.
 */
#include "ui/view/rangeTrainer/trainingItemStateBase.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/utility/logging.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingStateWidgets.h"

namespace ui {

// The title reads itemNumber and numberOfItems, so both must be declared before layout in the
// class. Item 3 of 10 gives "Training item 3/10".
TrainingItemStateBase::TrainingItemStateBase(MainModelController& mainController,
                                             TrainingSetModel& sets, TrainingSessionModel& sessions,
                                             int row, int number, int count, QWidget* parent)
    : TrainingViewControllerStateBase(parent),
      controller(mainController),
      setModel(sets),
      sessionModel(sessions),
      sessionRow(row),
      itemNumber(number),
      numberOfItems(count),
      shortcuts(*this),
      layout(trainingStateWidgets::createStateLayout(
          tr("Training item %1/%2").arg(itemNumber).arg(numberOfItems), this)) {}

TrainingItemStateBase::~TrainingItemStateBase() = default;

// The next screen is created only once the handover is granted, so a refused one leaves no unowned
// widget.
void TrainingItemStateBase::handOver(const NextState& next) {
    if (shortcuts.HandOver()) {
        emit requestStateChange(next());
    }
}

void TrainingItemStateBase::leaveLater(const char* reason) {
    qCDebug(lcTrainer) << reason;
    // Waits for the event loop, so the caller can finish first; the call is dropped if this screen
    // is gone by then.
    QTimer::singleShot(0, this, [this] {
        handOver([this] {
            return new TrainingDashboardViewController(controller, setModel, sessionModel);
        });
    });
}

backend::rangeTrainer::TrainingSession* TrainingItemStateBase::session() const {
    return sessionModel.GetTrainingSession(sessionModel.index(sessionRow, 0));
}

}  // namespace ui
