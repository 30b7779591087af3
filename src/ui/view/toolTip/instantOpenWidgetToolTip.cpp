/*
 * Builds the instant pop-over on the shared wrapper frame, takes in a content and turns clicks,
 * key presses and close events into eventToClose. The widget does not delete itself: whoever is
 * connected to that signal does. The two free functions at the end give the size that positioning
 * works with.
 */
#include "ui/view/toolTip/instantOpenWidgetToolTip.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ui/view/toolTip/toolTipWrapper.h"

namespace ui {

InstantOpenWidgetToolTip::InstantOpenWidgetToolTip(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint) {
    const toolTipWrapper::Parts parts = toolTipWrapper::build(*this);
    wrapper_ = parts.wrapper;
    innerLayout_ = parts.innerLayout;
    // The widget filters its own events, so eventFilter runs before its normal handlers do.
    installEventFilter(this);
}

void InstantOpenWidgetToolTip::SetWidget(QWidget* content) {
    content_ = content;
    // Set before the content enters the layout: changing window flags hides a widget.
    content->setWindowFlag(Qt::WindowStaysOnTopHint);
    innerLayout_->addWidget(content);
    // Mouse events pass through the content and the wrapper, so a click on the content lands on
    // the pop-over itself, where the filter sees it.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto children = content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QMargins InstantOpenWidgetToolTip::GetMargins() const {
    return innerLayout_->contentsMargins();
}

bool InstantOpenWidgetToolTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        // QWidget::close() also ends up here, which is how the manager's Hide reaches its cleanup.
        case QEvent::Close:
            emit eventToClose();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void InstantOpenWidgetToolTip::paintEvent(QPaintEvent* /*event*/) {
    // Lets the style sheet draw border and background on this plain widget.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// A content 100 pixels wide with inner margins of 9 left and right gives 118; with a null pop-over
// it gives 100.
int getWidgetWidthWithMargins(const QWidget& content, const InstantOpenWidgetToolTip* toolTip) {
    return toolTipWrapper::widthWithMargins(
        content, toolTip != nullptr ? toolTip->GetMargins() : QMargins());
}

int getWidgetHeightWithMargins(const QWidget& content, const InstantOpenWidgetToolTip* toolTip) {
    return toolTipWrapper::heightWithMargins(
        content, toolTip != nullptr ? toolTip->GetMargins() : QMargins());
}

}  // namespace ui
