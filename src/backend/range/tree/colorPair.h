#pragma once

// A colour pair: the "from" and the "to" colour of a range node or weight group, drawn as a
// gradient. A pair whose usesColor flag is false stands for "no colour".

namespace backend::range {

struct ColorPair {
    int fromRed = 0;
    int fromGreen = 0;
    int fromBlue = 0;
    int toRed = 0;
    int toGreen = 0;
    int toBlue = 0;
    bool usesColor = false;

    // All seven fields, the flag first: two pairs without colour but with different components
    // are unequal.
    bool operator==(const ColorPair& other) const {
        return usesColor == other.usesColor && fromRed == other.fromRed &&
               fromGreen == other.fromGreen && fromBlue == other.fromBlue && toRed == other.toRed &&
               toGreen == other.toGreen && toBlue == other.toBlue;
    }
    bool operator!=(const ColorPair& other) const { return !(*this == other); }
};

}  // namespace backend::range
