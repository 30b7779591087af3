#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Screen geometry for windows and pop-ups. GUI thread only.
namespace ui::geometryHelper {

// True when the rectangle lies wholly (edges inclusive) inside the full geometry of one screen.
bool onScreen(const QRect& rectangle);

// Available geometry (without panels) of the screen that shows the widget. A widget on no screen
// gets the primary screen's; without any screen the result is an empty rectangle.
QRect screenGeometry(QWidget* widget);

// Available geometry of the screen with that index; an index outside the list gives the primary
// screen's, and no screen at all an empty rectangle.
QRect screenGeometry(int screenIndex);

// Full geometry of the screen at the point; a point on no screen gives the primary screen's.
QRect screenGeometry(const QPoint& point);

// Top-left corner for a pop-up of the given size proposed at position, kept on the screen at that
// position and off the anchor (the mouse position that opened it).
QPoint validateDisplayPosition(const QPoint& anchor, QPoint position, int width, int height);

}  // namespace ui::geometryHelper
