#pragma once

// Colours of weight groups. Every function works on the storage of the given node's topmost range
// node, so the ranges of one family share their weight-group colours.

#include <vector>

#include "backend/range/tree/colorPair.h"

namespace backend::range {

class TreeRangeNode;

namespace weightGroupColorFunctions {

struct StandardWeightGroupColors {
    StandardWeightGroupColors();
    std::vector<ColorPair> colors;
};

// The 9 standard weight-group colours.
extern const StandardWeightGroupColors standardWeightGroupColors;
// The colour given when all 9 standard colours are taken.
extern const ColorPair fallbackWeightGroupColor;

// One value per standard weight-group colour: whether an entry of the storage equals it.
std::vector<bool> getUsedStandardColorIndices(const TreeRangeNode& node);
// The first unused standard weight-group colour, else the fallback colour.
ColorPair generateWeightGroupColor(const TreeRangeNode& node);
std::vector<ColorPair> getUnusedStandardColors(const TreeRangeNode& node);
void addColor(int weight, const ColorPair& color, TreeRangeNode& node);
// The weight's colour; a weight without one first gets generateWeightGroupColor stored. Returned
// by value: the storage may move its entries on the next insertion.
ColorPair getWeightColor(int weight, TreeRangeNode& node);
void removeWeightColor(int weight, TreeRangeNode& node);
// A weight group that changed its weight keeps its colour. Throws std::out_of_range when the
// source weight has no entry.
void changeWeightGroupColorsWeight(int from, int to, TreeRangeNode& node);

}  // namespace weightGroupColorFunctions
}  // namespace backend::range
