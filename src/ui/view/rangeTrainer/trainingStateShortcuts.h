#pragma once

// The answer and continue keys of a training state: a shortcut filter on the application object,
// child of the state, that gives way to typing (text inputs, Ctrl, Alt or Meta held) and to modal
// dialogs (a key pressed while one is open answers nothing behind it), and clicks once for a held
// key. A state hands over once: the first HandOver takes the filter off the application, so keys
// pressed before the old state is deleted reach nothing of it.

#include <QPointer>

class QObject;
class QPushButton;

namespace ui {

class ShortcutToButtonFilter;

class TrainingStateShortcuts {
public:
    // Creates the filter as a child of the state and installs it on the application.
    explicit TrainingStateShortcuts(QObject& state);

    void AddMapping(int key, QPushButton* button);
    // True at the first call, which takes the filter off the application; false afterwards.
    bool HandOver();
    bool HandedOver() const { return handedOver; }

private:
    QPointer<ShortcutToButtonFilter> filter;
    bool handedOver = false;
};

}  // namespace ui
