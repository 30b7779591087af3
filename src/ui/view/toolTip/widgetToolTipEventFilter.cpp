/*
 * Opens, moves and closes one hover window in answer to the watched widget's events. Tool-tip
 * events and mouse moves with Alt lead to createToolTip or, if a window exists, to moveToolTip;
 * the closing events, the window's own eventToClose and Escape through the dismissal all lead to
 * deleteToolTip. The guarded toolTip_ tells whether a window is shown.
 */
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <utility>

#include "ui/utility/geometryHelper.h"
#include "ui/view/toolTip/hoverDismissal.h"
#include "ui/view/toolTip/toolTipWrapper.h"
#include "ui/view/toolTip/widgetToolTip.h"
#include "ui/view/toolTip/widgetToolTipBase.h"

namespace ui {

// The dismissal gets no view because eventFilter handles the watched widget's Hide event itself.
WidgetToolTipEventFilter::WidgetToolTipEventFilter(ContentFactory factory, QObject* parent)
    : QObject(parent),
      factory_(std::move(factory)),
      dismissal_(new HoverDismissal(
          nullptr, [this] { deleteToolTip(); }, this)) {}

WidgetToolTipEventFilter::~WidgetToolTipEventFilter() {
    deleteToolTip();
}

QWidget* WidgetToolTipEventFilter::GetCurrentToolTip() const {
    return toolTip_.data();
}

int WidgetToolTipEventFilter::getWidgetWidthWithMargins(const QWidget& content) const {
    return toolTipWrapper::widthWithMargins(
        content, toolTip_ != nullptr ? toolTip_->GetMargins() : QMargins());
}

int WidgetToolTipEventFilter::getWidgetHeightWithMargins(const QWidget& content) const {
    return toolTipWrapper::heightWithMargins(
        content, toolTip_ != nullptr ? toolTip_->GetMargins() : QMargins());
}

void WidgetToolTipEventFilter::deleteToolTip() {
    // Disarmed before the null check, so the application filter also goes when the window was
    // already destroyed elsewhere.
    dismissal_->Disarm();
    if (toolTip_ == nullptr) {
        return;
    }
    // This can run from the window's own signal, so the window must outlive the call; clearing the
    // pointer makes it count as gone at once.
    toolTip_->deleteLater();
    toolTip_ = nullptr;
}

void WidgetToolTipEventFilter::resizeToolTip() {
    if (toolTip_ == nullptr) {
        return;
    }
    if (QWidget* content = toolTip_->GetWidget()) {
        // Without this refresh, sizeHint below could still give the size of the old content.
        toolTipWrapper::refreshSizeHints(*content, *toolTip_);
    }
    toolTip_->resize(toolTip_->sizeHint());
}

// Needs a current window: toolTip_ is used without a check, and the callers make sure of it.
void WidgetToolTipEventFilter::moveToolTip(const QPoint& globalPosition) {
    const QWidget* content = toolTip_->GetWidget();
    if (content == nullptr) {
        return;
    }
    // The window is top-level, so the result is used as a global position. A pointer at (300, 200)
    // asks for (320, 220) before the screen limits apply.
    toolTip_->move(geometryHelper::validateDisplayPosition(
        globalPosition, globalPosition + toolTipWrapper::pointerOffset,
        getWidgetWidthWithMargins(*content), getWidgetHeightWithMargins(*content)));
}

void WidgetToolTipEventFilter::createToolTip(const QPoint& position, const QPoint& globalPosition) {
    if (!factory_) {
        return;
    }
    deleteToolTip();

    auto* toolTip = new WidgetToolTip();
    WidgetToolTipBase* content = nullptr;
    // The factory runs before toolTip_ is set, so if it throws or returns null, no half-built
    // window counts as shown. The new window is scheduled for deletion in both cases, and an
    // exception goes on to the caller.
    try {
        content = factory_(toolTip->GetParentForWidget(), position);
    } catch (...) {
        toolTip->deleteLater();
        throw;
    }
    if (content == nullptr) {
        toolTip->deleteLater();
        return;
    }
    toolTip_ = toolTip;
    connect(toolTip, &WidgetToolTip::eventToClose, this, &WidgetToolTipEventFilter::deleteToolTip);
    connect(content, &WidgetToolTipBase::contentChanged, this,
            &WidgetToolTipEventFilter::resizeToolTip);

    // The content is placed first, so that a contentChanged emitted from UpdateView finds it
    // through GetWidget and resizes the window.
    toolTip->SetWidget(content);
    content->UpdateView(geometryHelper::screenGeometry(globalPosition));
    toolTip->show();
    moveToolTip(globalPosition);
    dismissal_->Arm();
}

bool WidgetToolTipEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::Wheel:
            deleteToolTip();
            // Returning true keeps the event from the watched widget, whose own handlers then do
            // not run.
            return true;
        case QEvent::MouseMove: {
            // The modifier is read afresh on each move, so letting go of Alt closes the window at
            // the next move, not at the key release.
            if (!QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier)) {
                deleteToolTip();
                return true;
            }
            const auto* mouseEvent = static_cast<QMouseEvent*>(event);
            if (toolTip_ != nullptr) {
                moveToolTip(mouseEvent->screenPos().toPoint());
                toolTip_->repaint();
            } else {
                createToolTip(mouseEvent->localPos().toPoint(), mouseEvent->screenPos().toPoint());
                // The factory may be empty or have returned null, so there may still be no window
                // to repaint.
                if (toolTip_ != nullptr) {
                    toolTip_->repaint();
                }
            }
            return false;
        }
        case QEvent::ToolTip: {
            const auto* helpEvent = static_cast<QHelpEvent*>(event);
            if (toolTip_ != nullptr) {
                moveToolTip(helpEvent->globalPos());
                toolTip_->repaint();
            } else {
                createToolTip(helpEvent->pos(), helpEvent->globalPos());
            }
            return false;
        }
        case QEvent::Hide:
            deleteToolTip();
            // Unlike the closing cases above, Hide is passed on, so the widget still handles it.
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
