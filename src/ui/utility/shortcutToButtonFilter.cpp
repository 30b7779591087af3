#include "ui/utility/shortcutToButtonFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace ui {

namespace {

// Whether typed keys go into the widget: an editable line, text, spin or combo box.
bool takesTyping(const QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        return !spin->isReadOnly();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    return false;
}

// Whether a modal window keeps input from the button's window: one is open, and the button lies
// neither in it nor in a window opened from it.
bool blockedByModal(const QWidget& button) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return false;
    }
    const QWidget* window = button.window();
    return window != modal && !modal->isAncestorOf(window);
}

}  // namespace

ShortcutToButtonFilter::ShortcutToButtonFilter(QObject* parent) : QObject(parent) {}

void ShortcutToButtonFilter::SetLeavesTypingAlone(bool leave) {
    leavesTypingAlone_ = leave;
}

void ShortcutToButtonFilter::AddMapping(int key, QPushButton* button) {
    mapping_.emplace(key, QPointer<QPushButton>(button));
}

bool ShortcutToButtonFilter::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event == nullptr || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (leavesTypingAlone_ &&
        ((keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
         takesTyping(QApplication::focusWidget()))) {
        return false;
    }
    const auto found = mapping_.find(keyEvent->key());
    if (found == mapping_.end() || found->second.isNull() || blockedByModal(*found->second)) {
        return false;
    }
    if (leavesTypingAlone_ && keyEvent->isAutoRepeat()) {
        return true;
    }
    found->second->click();
    return true;
}

}  // namespace ui
