/*
 * Finds screen rectangles, fits frames and pop-ups into them, and moves a window into place when
 * it is next shown. placeWhenShown hangs a Placement filter on the window; at the show event it
 * picks an anchor window, works out the frame margins and moves the window to the corner
 * placeFrame returns. placeFrame treats the two axes separately through placeSpan. Screen lookups
 * that find nothing fall back to the primary screen, then to an empty rectangle, which callers
 * have to expect.
 */
#include "ui/utility/geometryHelper.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace ui::geometryHelper {

namespace {

QRect primaryAvailableGeometry() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->availableGeometry() : QRect();
}

// One axis of placeFrame: the start of a span of the given length inside [low, low + room).
int placeSpan(int start, int length, int low, int room) {
    // An oversized span starts at low, which also keeps the bounds of std::clamp in order. With
    // low 0, room 1000 and length 300, a start of 900 becomes 700.
    if (length >= room) return low;
    return std::clamp(start, low, low + room - length);
}

// The window the new one is centred on: its parent's window, else the application's main window,
// when shown.
QWidget* anchorWindow(QWidget* window) {
    if (QWidget* parent = window->parentWidget()) {
        QWidget* top = parent->window();
        if (top != window && top->isVisible()) return top;
    }
    // Reached also when the parent's window is hidden, so a visible main window can still serve as
    // anchor.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && top->objectName() == QLatin1String("mainWindow")) {
            return top;
        }
    }
    return nullptr;
}

QMargins frameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // QRect's right() and bottom() lie one pixel inside the true edge in both rectangles, so that
    // offset cancels out here.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Places the window once, at its next show, and goes.
class Placement : public QObject {
public:
    // The window owns the filter, so a window destroyed before it is shown takes the request with
    // it. The object name is what placeWhenShown searches for.
    Placement(QWidget* window, bool centre) : QObject(window), window_(window), centre_(centre) {
        setObjectName(QStringLiteral("windowPlacement"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Spontaneous show events come from the window system, for example when a minimised window
        // is restored, and must not use up the request.
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            window_->removeEventFilter(this);
            place();
            // Deletion is deferred because this object is still running its own event handler.
            deleteLater();
        }
        // The event is passed on, so the window still handles its show normally.
        return false;
    }

private:
    void place() {
        if (window_.isNull() || !window_->isWindow() ||
            (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
            return;
        }
        QWidget* anchor = anchorWindow(window_);
        QMargins margins = frameMargins(window_);
        // Null margins mean no frame is reported for the window yet; the visible anchor's frame is
        // the estimate.
        if (margins.isNull() && anchor != nullptr) margins = frameMargins(anchor);
        const QRect available = screenGeometry(anchor != nullptr ? anchor : window_.data());
        if (available.isEmpty()) return;
        // For a top-level window pos() is already the frame's corner, and move() expects that
        // corner too, so only the size needs the margins.
        const QRect frame(window_->pos(), window_->size().grownBy(margins));
        const QRect over = anchor != nullptr ? anchor->frameGeometry() : available;
        window_->move(placeFrame(frame, over, available, centre_).topLeft());
    }

    QPointer<QWidget> window_;
    bool centre_;
};

}  // namespace

QRect placeFrame(const QRect& frame, const QRect& over, const QRect& available, bool centre) {
    QRect placed = frame;
    // Centring comes before the clamp, which may undo part of it: a 400 wide frame centred on x
    // 900 starts at 701, and an area from 0 of width 1000 pulls it back to 600.
    if (centre) placed.moveCenter(over.center());
    placed.moveTopLeft(
        {placeSpan(placed.left(), frame.width(), available.left(), available.width()),
         placeSpan(placed.top(), frame.height(), available.top(), available.height())});
    return placed;
}

void placeWhenShown(QWidget* window, bool centre) {
    if (window == nullptr) return;
    // A later request replaces one that has not been carried out yet.
    delete window->findChild<QObject*>(QStringLiteral("windowPlacement"),
                                       Qt::FindDirectChildrenOnly);
    new Placement(window, centre);
}

bool onScreen(const QRect& rectangle) {
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        // Each screen is tested alone, so a rectangle spanning two adjoining screens is not on
        // screen.
        const QRect full = screen->geometry();
        if (rectangle.left() >= full.left() && rectangle.top() >= full.top() &&
            rectangle.right() <= full.right() && rectangle.bottom() <= full.bottom()) {
            return true;
        }
    }
    return false;
}

QRect screenGeometry(QWidget* widget) {
    const QDesktopWidget* desktop = QApplication::desktop();
    // Without a desktop, -1 sends the index overload to its primary screen fallback.
    const int index = desktop != nullptr ? desktop->screenNumber(widget) : -1;
    return screenGeometry(index);
}

QRect screenGeometry(int screenIndex) {
    const auto screens = QGuiApplication::screens();
    if (screenIndex < 0 || screenIndex >= screens.size()) {
        return primaryAvailableGeometry();
    }
    return screens.at(screenIndex)->availableGeometry();
}

QRect screenGeometry(const QPoint& point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->geometry() : QRect();
}

QPoint validateDisplayPosition(const QPoint& anchor, QPoint position, int width, int height) {
    const QRect screen = screenGeometry(position);
    int x = position.x();
    // A pop-up that would cross the right edge flips to the left of the anchor. On a screen ending
    // at x 1919, position and anchor at 1900 with width 200 give 1690.
    if (x + width > screen.right()) {
        x = anchor.x() - width - 10;
    }
    // Tested after the flip, so a pop-up without room on the left goes back to the right of the
    // anchor.
    if (x < screen.left()) {
        x = anchor.x() + 10;
    }
    int y = position.y();
    if (y < screen.top()) {
        y = screen.top() + 10;
    } else if (y + height > screen.bottom()) {
        y = screen.bottom() - height - 10;
    }
    // The adjusted rectangle may now cover the anchor; the strict comparisons let an edge touch it
    // without a move.
    if (x < anchor.x() && anchor.x() < x + width && y < anchor.y() && anchor.y() < y + height) {
        y = anchor.y() + 10;
    }
    return {x, y};
}

}  // namespace ui::geometryHelper
