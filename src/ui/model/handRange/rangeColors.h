#pragma once

// Colours of range nodes and weight groups as the models hand them to painters.

#include <QColor>
#include <utility>

#include "backend/range/tree/colorPair.h"

namespace ui::rangeColors {

// An opaque colour of the three channels; invalid when a channel lies outside 0 to 255.
inline QColor colorOf(int red, int green, int blue) {
    if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) return {};
    return QColor(red, green, blue);
}

inline QColor fromColorOf(const backend::range::ColorPair& pair) {
    return colorOf(pair.fromRed, pair.fromGreen, pair.fromBlue);
}

inline QColor toColorOf(const backend::range::ColorPair& pair) {
    return colorOf(pair.toRed, pair.toGreen, pair.toBlue);
}

// The colours a cell shows for a weight that no weight-group row has.
inline QColor missingWeightColorFrom() {
    return QColor(255, 255, 255);
}
inline QColor missingWeightColorTo() {
    return QColor(235, 235, 235);
}

}  // namespace ui::rangeColors
