#include "ui/controller/mainView/unreadableStoredValuesNotice.h"

#include <QEvent>
#include <QWidget>
#include <utility>

#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"

namespace ui {

UnreadableStoredValuesNotice::UnreadableStoredValuesNotice(QWidget* window,
                                                           MainModelController& controller)
    : QObject(window), window_(window) {
    for (const QString& problem :
         {controller.GetCustomRangeTreeModelController()->TakeLoadProblem(),
          controller.GetBoardHitGroupSchemaModel()->TakeLoadProblem(),
          controller.GetTrainingSetModel()->TakeLoadProblem(),
          controller.GetTrainingSessionModel()->TakeLoadProblem()}) {
        if (!problem.isEmpty()) problems_ << problem;
    }
    if (problems_.isEmpty()) return;
    if (window_->isVisible()) {
        QMetaObject::invokeMethod(this, &UnreadableStoredValuesNotice::tell, Qt::QueuedConnection);
    } else {
        window_->installEventFilter(this);
    }
}

QString UnreadableStoredValuesNotice::title() {
    return tr("Stored data could not be read");
}

QString UnreadableStoredValuesNotice::text(const QStringList& problems) {
    return tr("Corvane could not read everything it had stored:") + QStringLiteral("\n\n") +
           problems.join(QStringLiteral("\n\n"));
}

bool UnreadableStoredValuesNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show) {
        window_->removeEventFilter(this);
        // Once the window is up: the box comes over it, not while it appears.
        QMetaObject::invokeMethod(this, &UnreadableStoredValuesNotice::tell, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void UnreadableStoredValuesNotice::tell() {
    const QStringList problems = std::exchange(problems_, {});
    if (problems.isEmpty()) return;
    dialogHelper::warning(window_, title(), text(problems));
}

}  // namespace ui
