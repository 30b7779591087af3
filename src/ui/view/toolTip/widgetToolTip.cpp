/*
 * Builds the hover window on the shared wrapper frame and reports the pointer's arrival, clicks,
 * key presses and focus through eventToClose. The window never closes itself; the connected owner
 * does that.
 */
#include "ui/view/toolTip/widgetToolTip.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopWidget>
#include <QEvent>

#include "ui/view/toolTip/toolTipWrapper.h"

namespace ui {

WidgetToolTip::WidgetToolTip()
    : QWidget(QApplication::desktop(), Qt::ToolTip | Qt::FramelessWindowHint) {
    const toolTipWrapper::Parts parts = toolTipWrapper::build(*this);
    wrapper_ = parts.wrapper;
    innerLayout_ = parts.innerLayout;
    // Plain moves must reach the filter below, not only drags.
    setMouseTracking(true);
    installEventFilter(this);
}

void WidgetToolTip::SetWidget(QWidget* content) {
    content_ = content;
    // The layout gives the content a parent inside this window, so deleting the window deletes the
    // content too.
    innerLayout_->addWidget(content);
}

QMargins WidgetToolTip::GetMargins() const {
    return innerLayout_->contentsMargins();
}

bool WidgetToolTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
        case QEvent::Enter:
            // The event still goes on to the window afterwards, so a connected slot must not
            // delete the window at once.
            emit eventToClose();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
