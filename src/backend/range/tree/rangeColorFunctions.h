#pragma once

// Colours of range nodes: the standard palette and the rules that give ranges near each other
// different colours. The family of a range node is the subtree of its topmost range node.

#include <vector>

#include "backend/range/tree/colorPair.h"

namespace backend::range {

class TreeRangeNode;

namespace rangeColorFunctions {

struct StandardRangeColors {
    StandardRangeColors();
    std::vector<ColorPair> colors;
};

// The 18 standard range colours.
extern const StandardRangeColors standardRangeColors;

// One value per standard range colour: whether some range node of the family uses it.
std::vector<bool> getUsedStandardColorIndices(const TreeRangeNode& node);
// The first standard range colour unused in the family; when all are used, a random colour whose
// components are all at least 92 as the to colour, with the from colour at half its value.
ColorPair generateRangeColor(const TreeRangeNode& node);
// The standard range colours unused in the family, in palette order.
std::vector<ColorPair> getUnusedStandardColors(const TreeRangeNode& node);
// Whether the colour is used near the node: by the node itself (includeSelf), by a sibling or
// anything below a sibling, and (includeAbove) the same for every range above the node, climbing
// through internal references to their targets.
bool colorInUseAtSameLevelOrAbove(const ColorPair& color, const TreeRangeNode& node,
                                  bool includeSelf, bool includeAbove);
// Gives the node a new colour when it has none or its colour is used near it.
void recolorizeNodeIfNecessary(TreeRangeNode& node);
// recolorizeNodeIfNecessary for the node and every range node below it, in pre-order.
void recolorizeSubTreeIfNecessary(TreeRangeNode& node);

// The colour at half the HSV value of the given one, with the same hue and saturation.
ColorPair darkerHalf(int red, int green, int blue);

}  // namespace rangeColorFunctions
}  // namespace backend::range
