#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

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

// Where a window's frame goes on the available area of a screen. A frame that fits keeps its place
// (or, with centre, is centred on over) and is then moved by the least distance that brings it
// wholly inside available; a frame wider or taller than the area starts at the area's left or top
// edge. The size is the frame's own.
QRect placeFrame(const QRect& frame, const QRect& over, const QRect& available, bool centre);

// Places a top-level window inside the available area of its screen when it is shown next, with
// placeFrame: centred on its parent's window (or the application's main window, or the available
// area when neither is shown) when centre is set, else where it stands. The window's frame is
// counted where the window system reports it, else as large as the main window's. A maximised or
// full-screen window is left as it is.
void placeWhenShown(QWidget* window, bool centre);

}  // namespace ui::geometryHelper
