#pragma once

// Driving modal dialogs from a test. A modal run blocks the test until the dialog ends, so the
// test schedules a handler first; the handler runs from the dialog's own event loop once the
// dialog is the active modal widget, and must end the dialog. Should it leave the dialog open, the
// dialog is rejected after the handler so that a failing test does not hang.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "support/waitBound.h"

namespace testSupport {

namespace detail {

struct ModalWait {
    std::function<void(QWidget*)> handle;
    QPointer<QWidget> other;  // a modal widget that is not the one awaited (an outer dialog)
    bool excludeOther = false;
    int turnsLeft = 0;
    QElapsedTimer waited;
    unsigned generation = 0;  // the waits' generation it was scheduled in
};

// Bumped by stopWaitingForModals: a wait of an earlier generation ends at its next look.
inline unsigned& modalWaitGeneration() {
    static unsigned generation = 0;
    return generation;
}

// Looked for on each of the first turns of the event loop (a dialog that the code under test opens
// at once); after them, every few milliseconds (a dialog that follows a reply from a worker or
// the network), so that a wait for it neither burns a core nor ends before it comes on a busy
// machine.
inline constexpr int kModalTurns = 1000;
inline constexpr int kModalPollMs = 10;

inline void pollForModal(std::shared_ptr<ModalWait> wait) {
    if (wait->generation != modalWaitGeneration()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && !(wait->excludeOther && modal == wait->other)) {
        QPointer<QWidget> guard(modal);
        wait->handle(modal);
        if (guard != nullptr && guard->isVisible() && QApplication::activeModalWidget() == guard) {
            if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
                dialog->reject();
            } else {
                guard->close();
            }
        }
        return;
    }
    if (--wait->turnsLeft > 0) {
        QTimer::singleShot(0, [wait] { pollForModal(wait); });
    } else if (!wait->waited.hasExpired(kWaitBoundMs)) {
        QTimer::singleShot(kModalPollMs, [wait] { pollForModal(wait); });
    }
}

}  // namespace detail

// Runs handle on the next modal widget other than `except` (null: any) once it is active, from
// the widget's own event loop. Gives up after the tests' wait bound (support/waitBound.h): a
// dialog that is expected and does not come leaves its waiter behind that long.
inline void whenModalAppears(std::function<void(QWidget*)> handle, QWidget* except = nullptr) {
    auto wait = std::make_shared<detail::ModalWait>();
    wait->handle = std::move(handle);
    wait->other = except;
    wait->excludeOther = except != nullptr;
    wait->turnsLeft = detail::kModalTurns;
    wait->generation = detail::modalWaitGeneration();
    wait->waited.start();
    QTimer::singleShot(0, [wait] { detail::pollForModal(wait); });
}

// Ends every wait scheduled so far: a handler that re-arms itself for a box that may still come
// leaves a wait behind, which must not run (on the test's stack, gone by then) in a later test.
inline void stopWaitingForModals() {
    ++detail::modalWaitGeneration();
}

// Accepts the next message box and writes its text into shown (which must outlive the box).
inline void acceptNextMessageBox(QString& shown) {
    whenModalAppears([&shown](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
}

}  // namespace testSupport
