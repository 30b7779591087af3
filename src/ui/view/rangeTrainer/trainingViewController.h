#pragma once

// The range trainer's dock content: a host that shows exactly one trainer state at a time, the
// dashboard first. The current state is always item 0 of the host's layout. GUI thread only.

#include <QWidget>
#include <memory>

namespace ui {

class MainModelController;
class TrainingSessionModel;
class TrainingSetModel;
class TrainingViewControllerPrivate;

class TrainingViewController : public QWidget {
    Q_OBJECT
public:
    // The models must outlive the host. When the set or session model kept a message about
    // unreadable stored data, the message is shown first and the dashboard once it is closed.
    TrainingViewController(MainModelController& controller, TrainingSetModel& setModel,
                           TrainingSessionModel& sessionModel, QWidget* parent = nullptr);
    ~TrainingViewController() override;

    // Passes a theme switch on to the state shown.
    void updateStyle();

private:
    std::unique_ptr<TrainingViewControllerPrivate> d;
};

}  // namespace ui
