#pragma once

// Driving a menu that a widget opens with QMenu::exec: the handler runs from the menu's own event
// loop once it is the active pop-up. Menus still open after the handler are closed, so that a
// failing test does not hang. The wait is counted in event-loop turns, not time.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <memory>

namespace rangeManipulationTest {

struct PopupWait {
    std::function<void(QMenu*)> handle;
    bool active = true;
};

inline void pollForPopup(std::shared_ptr<PopupWait> wait, int turnsLeft) {
    if (!wait->active) return;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        wait->active = false;
        wait->handle(menu);
        while (QWidget* open = QApplication::activePopupWidget()) open->close();
        return;
    }
    if (turnsLeft > 0) {
        QTimer::singleShot(0, [wait, turnsLeft] { pollForPopup(wait, turnsLeft - 1); });
    }
}

// Runs handle on the next menu. The returned wait can be cancelled (active = false) when no
// menu is expected any more, so that a later test's menu never reaches this handler.
inline std::shared_ptr<PopupWait> whenMenuAppears(std::function<void(QMenu*)> handle) {
    auto wait = std::make_shared<PopupWait>();
    wait->handle = std::move(handle);
    QTimer::singleShot(0, [wait] { pollForPopup(wait, 100000); });
    return wait;
}

// The action of the menu or one of its submenus with exactly that text; null when none has it.
inline QAction* findAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (action->menu() != nullptr) {
            if (QAction* inner = findAction(action->menu(), text)) return inner;
        }
    }
    return nullptr;
}

// Chooses the entry as a click does: the menus close first, then the action is triggered.
// Returns false when no entry has that text.
inline bool chooseAction(QMenu* menu, const QString& text) {
    QAction* action = findAction(menu, text);
    if (action == nullptr) return false;
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
    // The window activation that the closed menu hands back arrives first, as with a real click.
    QApplication::processEvents();
    action->trigger();
    return true;
}

// The texts of the menu's actions, separators left out, submenus as their entries in place.
inline QStringList actionTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (action->menu() != nullptr) {
            texts << actionTexts(action->menu());
        } else {
            texts << action->text();
        }
    }
    return texts;
}

}  // namespace rangeManipulationTest
