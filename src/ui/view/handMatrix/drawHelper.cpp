/*
 * Renders the rounded gradient pixmaps, the equity colours and the weight bar of the matrix cells.
 * makePixmap allocates a cleared pixmap, and the gradient functions then set their colour stops
 * and end in drawGradientWithFinishedGradient, which paints in logical coordinates. pixmapFits
 * repeats makePixmap's rounding so that a cache can tell whether a stored pixmap still matches.
 * drawWeightBars works apart from these: it draws into a temporary image in device pixels and maps
 * that image onto the cell.
 */
#include "ui/view/handMatrix/drawHelper.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace ui::drawHelper {

namespace {

// Device pixels divided by the ratio: 60 pixels at ratio 1.5 are 40 logical units.
QSizeF logicalSizeOf(const QPixmap& pixmap) {
    const qreal ratio = pixmap.devicePixelRatioF();
    return QSizeF(pixmap.width() / ratio, pixmap.height() / ratio);
}

// The three shares must add up to 1 and the values lie in 0 to 1, so that the result stays within
// 0 to 255; the fraction is cut off.
int channel(double red, double yellow, double green, double r, double y, double g) {
    return static_cast<int>(255.0 * (red * r + yellow * y + green * g));
}

}  // namespace

// Device sizes are rounded to the nearest pixel, 33 at ratio 1.25 giving 41. A zero or negative
// side gives a null pixmap, which the drawing functions skip.
QPixmap makePixmap(const QSize& logicalSize, qreal ratio) {
    QPixmap pixmap(std::max(0, static_cast<int>(std::lround(logicalSize.width() * ratio))),
                   std::max(0, static_cast<int>(std::lround(logicalSize.height() * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    if (!pixmap.isNull()) {
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
    }
    return pixmap;
}

// Must round exactly as makePixmap does, or a cached pixmap would be rebuilt at each use. A null
// pixmap never fits, not even for an empty size.
bool pixmapFits(const QPixmap& pixmap, const QSize& logicalSize, qreal ratio) {
    return !pixmap.isNull() && pixmap.devicePixelRatioF() == ratio &&
           pixmap.width() == static_cast<int>(std::lround(logicalSize.width() * ratio)) &&
           pixmap.height() == static_cast<int>(std::lround(logicalSize.height() * ratio));
}

qreal deviceRatioOf(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device != nullptr ? device->devicePixelRatioF() : 1.0;
}

void drawGradientWithFinishedGradient(QPainter& painter, QPixmap& pixmap, QLinearGradient& gradient,
                                      DrawGradientStyle style) {
    if (pixmap.isNull()) {
        return;
    }
    // Clears what an earlier drawing left, which would otherwise show in the corners and along the
    // margin.
    pixmap.fill(Qt::transparent);
    const QSizeF size = logicalSizeOf(pixmap);
    const qreal radius = style == FullyRounded ? 50.0 : 15.0;
    painter.begin(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // The margin is one unit at the left and top and two at the right and bottom: a side of 40 is
    // painted from 1 to 38. The radius is a percentage of half the side.
    painter.drawRoundedRect(QRectF(1.0, 1.0, size.width() - 3.0, size.height() - 3.0), radius,
                            radius, Qt::RelativeSize);
    // Releases the pixmap, so that the caller can copy it and begin the same painter again.
    painter.end();
}

void drawGradient(QPainter& painter, QPixmap& pixmap, QLinearGradient& gradient,
                  const QColor& first, const QColor& second, DrawGradientStyle style) {
    gradient.setColorAt(0.0, first);
    gradient.setColorAt(1.0, second);
    drawGradientWithFinishedGradient(painter, pixmap, gradient, style);
}

// v rises from 0 to 1 over the lower half of the scale and u over the upper half, so the three
// shares always add up to 1. Equity 0.25 gives v = 0.5 and u = 0, half red and half yellow, and
// stop0 becomes (242, 118, 12).
void greenYellowRedStops(double equity, QColor& stop0, QColor& stop95, QColor& stop100) {
    const double v = 2.0 * std::clamp(equity, 0.0, 0.5);
    const double u = 2.0 * (std::clamp(equity, 0.5, 1.0) - 0.5);
    const double red = 1.0 - v;
    const double yellow = v - u;
    const double green = u;
    // Takes the red, yellow and green end colours as three RGB triples in that order.
    const auto blend = [&](double r0, double r1, double r2, double y0, double y1, double y2,
                           double g0, double g1, double g2) {
        return QColor(channel(red, yellow, green, r0, y0, g0),
                      channel(red, yellow, green, r1, y1, g1),
                      channel(red, yellow, green, r2, y2, g2));
    };
    stop0 = blend(0.9, 0.2, 0.1, 1.0, 0.733, 0.0, 0.0, 0.8, 0.2);
    stop95 = blend(1.0, 0.3, 0.2, 1.0, 0.867, 0.867, 0.1, 0.9, 0.667);
    stop100 = blend(1.0, 0.95, 0.9, 1.0, 1.0, 0.8, 0.9, 1.0, 0.8);
}

void drawGreenYellowRedGradient(QPainter& painter, QPixmap& pixmap, QLinearGradient& gradient,
                                double equity, DrawGradientStyle style) {
    QColor stop0;
    QColor stop95;
    QColor stop100;
    greenYellowRedStops(equity, stop0, stop95, stop100);
    gradient.setColorAt(0.0, stop0);
    gradient.setColorAt(0.95, stop95);
    gradient.setColorAt(1.0, stop100);
    drawGradientWithFinishedGradient(painter, pixmap, gradient, style);
}

void drawWeightBars(QPainter& painter, const QRect& rect, int weight, const QColor& first,
                    const QColor& second) {
    // Full and empty weights show no bar; nothing to draw.
    if (weight == 0 || weight == 1000 || rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    const qreal r = deviceRatioOf(painter);
    const int width = rect.width();
    const int height = rect.height();
    QImage image(static_cast<int>(width * r), static_cast<int>(height * r),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return;
    }
    image.fill(Qt::transparent);

    // Weights above 1000 get the full length.
    const int w = std::clamp(weight, 200, 1000);
    // Weight 500 in a cell 40 wide at ratio 1 gives 20, then 18 after the factor 0.9; the margin p
    // at both ends leaves a bar 16 wide.
    const int length = static_cast<int>((w * width / 1000) * r * 0.9);
    const int barHeight = static_cast<int>(height / 5.0 * r);
    const int p = static_cast<int>(r);
    const int o = static_cast<int>(2 * r + 1) + p;
    const QRect bar(o, o, length - 2 * p, barHeight - 2 * p);
    // In tiny cells the margins use up the bar; the image then stays transparent. The block also
    // ends barPainter before the image is drawn.
    if (bar.width() > 0 && bar.height() > 0) {
        QPainter barPainter(&image);
        barPainter.setRenderHint(QPainter::Antialiasing, true);
        QPen outline(QColor(64, 64, 64));
        outline.setCosmetic(true);
        outline.setWidth(0);
        barPainter.setPen(outline);
        barPainter.setBrush(Qt::NoBrush);
        barPainter.drawRoundedRect(bar, 10, 60, Qt::RelativeSize);
        QLinearGradient fill(QPointF(o, o), QPointF(o, o + barHeight - 2 * p - 1));
        fill.setColorAt(0.0, first);
        fill.setColorAt(1.0, second.isValid() ? second : first);
        barPainter.setPen(Qt::NoPen);
        barPainter.setBrush(fill);
        // Painted after the outline on the same rectangle, so the fill covers the outline's inner
        // half.
        barPainter.drawRoundedRect(bar, 10, 60, Qt::RelativeSize);
    }
    // The image carries no pixel ratio, so its source rectangle is in device pixels and is scaled
    // to the logical cell.
    painter.drawImage(QRectF(rect.left(), rect.top(), width, height), image,
                      QRectF(0, 0, image.width(), image.height()));
}

}  // namespace ui::drawHelper
