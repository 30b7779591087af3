#include "ui/view/evFe/evFeHoverPlacement.h"

#include <algorithm>

namespace ui::evFeHover {

namespace {
// The least distance from the screen's top (left) edge at which the hover goes above (left of)
// the node.
constexpr int roomNeeded = 300;
constexpr int gapAbove = 20;
constexpr int gapLeftOfCursor = 40;
constexpr int gapBelow = 20;
// The height of a node's widget on the unscaled canvas below its top, that the hover leaves free.
constexpr double nodeHeight = 300.0;
}  // namespace

QRect placeHover(const QRect& screen, const QSize& matrixSize, int labelSectionHeight,
                 const QPointF& nodeTop, const QPoint& cursor, double canvasScale) {
    const int screenTop = screen.y();
    const int screenLeft = screen.x();
    const int screenBottom = screen.y() + screen.height();
    const double x = nodeTop.x();
    const double y = nodeTop.y();
    int width = matrixSize.width() - labelSectionHeight;
    int height = matrixSize.height();
    int left = 0;
    int top = 0;
    if (y >= screenTop + roomNeeded) {
        left = int(x) - width / 2;
        top = int(y) - height - gapAbove;
        if (top < screenTop) {
            top = screenTop;
            height = int(y - screenTop - gapAbove);
            width = height - labelSectionHeight;
            left = int(x) - width / 2;
        }
    } else if (x >= screenLeft + roomNeeded) {
        left = cursor.x() - width - gapLeftOfCursor;
        top = cursor.y() - height / 2;
        if (left < screenLeft) {
            left = screenLeft;
            width = int(x - screenLeft - gapLeftOfCursor);
            height = width + labelSectionHeight;
            top = cursor.y() - height / 2;
            if (top < screenTop) {
                top = screenTop;
            } else if (top + height > screenBottom) {
                top = screenBottom - height;
            }
        }
    } else {
        left = int(x) - width / 2;
        top = int(y) + int(canvasScale * nodeHeight) + gapBelow;
        if (top + height > screenBottom) {
            height = screenBottom - top;
            width = height - labelSectionHeight;
        }
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) return QRect(left, top, width, height);
    // Whichever side it took: on the screen whole. Never larger than the screen, and moved
    // along the side it took (left and right above or below the node, up and down left of the
    // cursor), which keeps it off the node's top and the cursor.
    if (height > screen.height()) {
        height = screen.height();
        width = std::min(width, std::max(0, height - labelSectionHeight));
    }
    width = std::min(width, screen.width());
    left = std::clamp(left, screenLeft, screenLeft + screen.width() - width);
    top = std::clamp(top, screenTop, screenBottom - height);
    return QRect(left, top, width, height);
}

}  // namespace ui::evFeHover
