#include "ui/view/rangeTrainer/trainingViewController.h"

#include <QApplication>
#include <QLayoutItem>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingViewControllerPrivate.h"
#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

namespace ui {

TrainingViewController::TrainingViewController(MainModelController& controller,
                                               TrainingSetModel& setModel,
                                               TrainingSessionModel& sessionModel, QWidget* parent)
    : QWidget(parent),
      d(std::make_unique<TrainingViewControllerPrivate>(*this, controller, setModel,
                                                        sessionModel)) {
    new QVBoxLayout(this);
    // A click anywhere on the trainer (a label, empty space) takes the keyboard focus from a text
    // input elsewhere, so that the answer and continue keys, which give way to typing, work.
    setFocusPolicy(Qt::ClickFocus);

    QString problem = setModel.TakeLoadProblem();
    const QString sessionProblem = sessionModel.TakeLoadProblem();
    if (!sessionProblem.isEmpty()) {
        problem += (problem.isEmpty() ? QString() : QStringLiteral("\n\n")) + sessionProblem;
    }
    if (problem.isEmpty()) {
        d->showDashboard();
        return;
    }
    // The user learns first that stored data were replaced, then sees what the models hold.
    QTimer::singleShot(0, this, [this, problem] {
        dialogHelper::warning(this, tr("Range Training"), problem);
        d->showDashboard();
    });
}

// The private part goes first (it disconnects from the states it showed), then Qt deletes the
// widget's child widgets, the current state among them.
TrainingViewController::~TrainingViewController() = default;

void TrainingViewController::updateStyle() {
    QLayoutItem* item = layout()->itemAt(0);
    if (item == nullptr) return;
    if (auto* state = qobject_cast<TrainingViewControllerStateBase*>(item->widget())) {
        state->updateStyle();
    }
}

TrainingViewControllerPrivate::TrainingViewControllerPrivate(TrainingViewController& host,
                                                             MainModelController& controller,
                                                             TrainingSetModel& setModel,
                                                             TrainingSessionModel& sessionModel)
    : QObject(nullptr),
      host(host),
      controller(controller),
      setModel(setModel),
      sessionModel(sessionModel) {}

void TrainingViewControllerPrivate::showDashboard() {
    onRequestStateChange(
        new TrainingDashboardViewController(controller, setModel, sessionModel, nullptr));
}

void TrainingViewControllerPrivate::onRequestStateChange(
    TrainingViewControllerStateBase* newState) {
    if (newState == nullptr) return;
    // Hiding the old state would pass a focus inside it on to the next widget of the window,
    // possibly a text input elsewhere, where the keys of the new state would be typing: the
    // trainer keeps the focus instead.
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = focus != nullptr && (focus == &host || host.isAncestorOf(focus));
    if (focusInside) host.setFocus(Qt::OtherFocusReason);
    QLayout* layout = host.layout();
    if (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    newState->setParent(&host);
    layout->addWidget(newState);
    newState->show();
    connect(newState, &TrainingViewControllerStateBase::requestStateChange, this,
            &TrainingViewControllerPrivate::onRequestStateChange);
}

}  // namespace ui
