/*
 * Draws a horizontal line: the frame shape is HLine, and the style sheet leaves only the bottom
 * border visible.
 */
#include "ui/view/styledWidgets/verticalSeparator.h"

namespace ui {

VerticalSeparator::VerticalSeparator(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setStyleSheet(QStringLiteral(
        "border-bottom: 1px solid #a0a0a0; border-top-style: none; border-left-style: none; "
        "border-right-style: none;"));
}

}  // namespace ui
