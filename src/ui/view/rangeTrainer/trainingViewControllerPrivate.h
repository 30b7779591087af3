#pragma once

#include <QObject>

namespace ui {

class MainModelController;
class TrainingSessionModel;
class TrainingSetModel;
class TrainingViewController;
class TrainingViewControllerStateBase;

class TrainingViewControllerPrivate : public QObject {
    Q_OBJECT
public:
    TrainingViewControllerPrivate(TrainingViewController& host, MainModelController& controller,
                                  TrainingSetModel& setModel, TrainingSessionModel& sessionModel);

    // Shows the first dashboard.
    void showDashboard();

    TrainingViewController& host;
    MainModelController& controller;
    TrainingSetModel& setModel;
    TrainingSessionModel& sessionModel;

private slots:
    // The old state leaves the layout at once and is deleted at the next turn of the event loop
    // (the request comes from inside one of its own slots); the new one takes its place.
    void onRequestStateChange(TrainingViewControllerStateBase* newState);
};

}  // namespace ui
