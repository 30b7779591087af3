#pragma once

// One screen of the range trainer (the dashboard, a set editor, a training item, ...). A state
// builds its successor itself, without parent, and hands it to the trainer's host with
// requestStateChange; the host then shows the new state and deletes the old one once control
// returns to the event loop. A state is connected to the host only after its constructor has
// returned, so a state that must leave at once defers its request.

#include <QWidget>

namespace ui {

class TrainingViewControllerStateBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Called when the light or dark theme was switched.
    virtual void updateStyle() = 0;

signals:
    // Asks the host to replace this state by newState (a new widget without parent).
    void requestStateChange(TrainingViewControllerStateBase* newState);
};

}  // namespace ui
