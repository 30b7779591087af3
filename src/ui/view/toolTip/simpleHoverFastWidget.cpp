/*
 * Lays out one label without margins of its own. UpdateView adjusts the size before it emits
 * contentChanged, so that listeners find the new size already in place.
 */
#include "ui/view/toolTip/simpleHoverFastWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ui {

SimpleHoverFastWidget::SimpleHoverFastWidget(const QString& text, QWidget* parent)
    : InstantOpenWidgetToolTipContentBase(parent), label(new QLabel(text, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
}

void SimpleHoverFastWidget::UpdateView(const QRect& /*activeDesktopRect*/) {
    adjustSize();
    emit contentChanged();
}

}  // namespace ui
