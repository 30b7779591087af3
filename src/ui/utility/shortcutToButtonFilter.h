#pragma once

#include <QObject>
#include <QPointer>
#include <map>

class QEvent;
class QPushButton;

namespace ui {

// Turns key presses into clicks of mapped push buttons. Installed on the application object it
// sees the key presses of every window. Modifiers are ignored: Ctrl+C clicks the button of C.
// The mapping owns nothing; a destroyed button leaves a mapping that no longer fires. While a
// modal window is open, a key clicks no button that the modal window keeps the user from (one
// outside it): the key passes on to the modal window.
//
// With SetLeavesTypingAlone(true) the filter gives way to typing: a key press passes on while a
// text input (line edit, text edit, spin box, editable combo box) has the keyboard focus or Ctrl,
// Alt or Meta is held, and auto-repeated presses of a mapped key are consumed without a click, so
// a held key clicks once.
class ShortcutToButtonFilter : public QObject {
public:
    explicit ShortcutToButtonFilter(QObject* parent = nullptr);

    void SetLeavesTypingAlone(bool leave);

    // Maps the Qt key code to the button. A key that is mapped already keeps its first button.
    void AddMapping(int key, QPushButton* button);

    // A key press of a mapped key whose button still exists and is not behind a modal window
    // clicks it and is consumed (true); every other event passes (false).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<int, QPointer<QPushButton>> mapping_;
    bool leavesTypingAlone_ = false;
};

}  // namespace ui
