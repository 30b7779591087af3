/*
 * Runs one close callback for two causes, both found in a single eventFilter that is installed on
 * the view for good and on the application between Arm and Disarm.
 */
#include "ui/view/toolTip/hoverDismissal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace ui {

HoverDismissal::HoverDismissal(QWidget* view, std::function<void()> close, QObject* parent)
    : QObject(parent), view_(view), close_(std::move(close)) {
    if (view != nullptr) view->installEventFilter(this);
}

HoverDismissal::~HoverDismissal() {
    Disarm();
    if (view_ != nullptr) view_->removeEventFilter(this);
}

void HoverDismissal::Arm() {
    // A second Arm changes nothing, so one Disarm is enough however often the owner armed.
    if (armed_) return;
    armed_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void HoverDismissal::Disarm() {
    if (!armed_) return;
    armed_ = false;
    // The application object may already be gone when an owner is destroyed late.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool HoverDismissal::eventFilter(QObject* watched, QEvent* event) {
    const bool viewHidden =
        view_ != nullptr && watched == view_.data() && event->type() == QEvent::Hide;
    // Armed, the filter sees every object's events: Escape wherever the key goes.
    const bool escape = armed_ && event->type() == QEvent::KeyPress &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    // The callback may itself call Disarm; removing a filter while it runs is allowed in Qt.
    if ((viewHidden || escape) && close_) close_();
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
