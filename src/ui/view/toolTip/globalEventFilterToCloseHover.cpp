/*
 * Sees the events of every object in the application once the manager's constructor has installed
 * it there, and turns mouse presses and Escape into Hide calls on that manager.
 */
#include "ui/view/toolTip/globalEventFilterToCloseHover.h"

#include <QEvent>
#include <QKeyEvent>

#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"

namespace ui {

// The manager is also the QObject parent, so it deletes the filter.
GlobalEventFilterToCloseHover::GlobalEventFilterToCloseHover(
    InstantOpenWidgetToolTipManager& manager)
    : QObject(&manager), manager_(manager) {}

bool GlobalEventFilterToCloseHover::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            manager_.Hide();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                manager_.Hide();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
