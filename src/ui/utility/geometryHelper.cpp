#include "ui/utility/geometryHelper.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QScreen>

namespace ui::geometryHelper {

namespace {

QRect primaryAvailableGeometry() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->availableGeometry() : QRect();
}

}  // namespace

bool onScreen(const QRect& rectangle) {
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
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
    if (x + width > screen.right()) {
        x = anchor.x() - width - 10;
    }
    if (x < screen.left()) {
        x = anchor.x() + 10;
    }
    int y = position.y();
    if (y < screen.top()) {
        y = screen.top() + 10;
    } else if (y + height > screen.bottom()) {
        y = screen.bottom() - height - 10;
    }
    if (x < anchor.x() && anchor.x() < x + width && y < anchor.y() && anchor.y() < y + height) {
        y = anchor.y() + 10;
    }
    return {x, y};
}

}  // namespace ui::geometryHelper
