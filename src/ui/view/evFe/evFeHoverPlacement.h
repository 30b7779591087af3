#pragma once

// Where the hand-matrix hover of an EV/FE node opens: above the node when there is room above it,
// else left of the mouse cursor when there is room on the left, else below the node; shrunk and
// moved to lie on the screen whole. A pure function of its arguments.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace ui::evFeHover {

// screen: the available geometry of the screen; matrixSize: the hand-matrix pop-over size of the
// settings; labelSectionHeight: the hover's statistics labels; nodeTop: the global position of
// the top centre of the node's box; cursor: the global mouse position; canvasScale: the scene's
// zoom. The result's width and height are never negative.
QRect placeHover(const QRect& screen, const QSize& matrixSize, int labelSectionHeight,
                 const QPointF& nodeTop, const QPoint& cursor, double canvasScale);

}  // namespace ui::evFeHover
