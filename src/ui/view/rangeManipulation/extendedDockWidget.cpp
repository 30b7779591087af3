/*
 * Draws the style sheet's background beneath the dock's own painting, and announces a close before
 * the base class handles it.
 */
#include "ui/view/rangeManipulation/extendedDockWidget.h"

#include <QPainter>
#include <QStyleOption>

namespace ui {

ExtendedDockWidget::ExtendedDockWidget(const QString& title, QWidget* parent)
    : QDockWidget(title, parent) {}

void ExtendedDockWidget::paintEvent(QPaintEvent* event) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // The base class opens its own painter on this widget, and two cannot be active on it at once.
    painter.end();
    QDockWidget::paintEvent(event);
}

void ExtendedDockWidget::closeEvent(QCloseEvent* event) {
    emit dockClosed();
    QDockWidget::closeEvent(event);
}

}  // namespace ui
