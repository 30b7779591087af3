#pragma once

// Contrast between colours as the web content accessibility guidelines define it: relative
// luminance of sRGB colours and the ratio (L1 + 0.05) / (L2 + 0.05), from 1 to 21.

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace testSupport {

inline double relativeLuminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The highest contrast any pixel of the area reaches against the given colour.
inline double bestContrastIn(const QImage& image, const QRect& area, const QColor& against) {
    double best = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            best = std::max(best, contrastRatio(image.pixelColor(x, y), against));
        }
    }
    return best;
}

// The colour most pixels of the area have: the background the text stands on.
inline QColor dominantColour(const QImage& image, const QRect& area) {
    QMap<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000U];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

// The best contrast of the area's pixels against the colour most of them have.
inline double textContrastIn(const QImage& image, const QRect& area) {
    return bestContrastIn(image, area, dominantColour(image, area));
}

}  // namespace testSupport
