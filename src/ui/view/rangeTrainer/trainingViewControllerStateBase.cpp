/*
 * Lets a state leave for its successor, at once or from the event loop, building the successor
 * only when the shortcuts grant the hand-over.
 */
#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

#include <QDebug>
#include <QTimer>
#include <utility>

#include "ui/view/rangeTrainer/trainingStateShortcuts.h"

namespace ui {

void TrainingViewControllerStateBase::handOverOnce(TrainingStateShortcuts& shortcuts,
                                                   const NextState& next) {
    if (shortcuts.HandOver()) {
        emit requestStateChange(next());
    }
}

void TrainingViewControllerStateBase::leaveLaterTo(TrainingStateShortcuts& shortcuts,
                                                   const char* reason, NextState next) {
    qDebug() << reason;
    // The shortcuts are captured by reference and must outlive this wait; destroying the state
    // cancels the call.
    QTimer::singleShot(
        0, this, [this, &shortcuts, next = std::move(next)] { handOverOnce(shortcuts, next); });
}

}  // namespace ui
