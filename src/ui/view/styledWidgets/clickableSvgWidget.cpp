/*
 * Hands the styled file name to the SVG base, keeps the plain one, and turns each press into
 * clicked().
 */
#include "ui/view/styledWidgets/clickableSvgWidget.h"

#include <QMouseEvent>

#include "ui/utility/styleHelper.h"

namespace ui {

ClickableSvgWidget::ClickableSvgWidget(const QString& file, QWidget* parent)
    : QSvgWidget(styleHelper::getStyleFilename(file), parent), file_(file) {}

void ClickableSvgWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit clicked();
}

}  // namespace ui
