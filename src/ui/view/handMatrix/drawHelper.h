#pragma once

// Drawing functions shared by the matrix and suit-table cell painters: rounded gradient pixmaps,
// the red-yellow-green equity scale and the weight bar.
//
// The gradient functions take an inactive painter owned by the caller and begin and end it on the
// pixmap; the caller chooses the gradient's start and final points (in the pixmap's logical
// coordinates: a pixmap with a device pixel ratio above 1 is painted at its logical size).

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace ui::drawHelper {

enum DrawGradientStyle {
    RoundedCorners,  // corner radius 15 % of the half side
    FullyRounded     // 50 %: a circle on a square pixmap, a pill on a rectangle
};

void drawGradientWithFinishedGradient(QPainter& painter, QPixmap& pixmap, QLinearGradient& gradient,
                                      DrawGradientStyle style);
void drawGradient(QPainter& painter, QPixmap& pixmap, QLinearGradient& gradient,
                  const QColor& first, const QColor& second, DrawGradientStyle style);
// Equity 0 is red, 0.5 yellow, 1 green, linear blends between; values outside are clamped.
void drawGreenYellowRedGradient(QPainter& painter, QPixmap& pixmap, QLinearGradient& gradient,
                                double equity, DrawGradientStyle style);
// The three stop colours (at 0, 0.95 and 1) of the equity scale.
void greenYellowRedStops(double equity, QColor& stop0, QColor& stop95, QColor& stop100);

// A bar in the top-left part of rect whose length shows a partial weight (thousandths); weights
// of 0 and 1000 draw nothing, weights below 200 are shown as 200. Rendered at the pixel ratio of
// the painter's device.
void drawWeightBars(QPainter& painter, const QRect& rect, int weight, const QColor& first,
                    const QColor& second);

// A transparent pixmap of the logical size at the pixel ratio given.
QPixmap makePixmap(const QSize& logicalSize, qreal ratio);
// Whether a pixmap has that logical size at that ratio.
bool pixmapFits(const QPixmap& pixmap, const QSize& logicalSize, qreal ratio);
// The pixel ratio of the device a painter paints on (1 without a device).
qreal deviceRatioOf(const QPainter& painter);

}  // namespace ui::drawHelper
