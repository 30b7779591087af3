/*
 * Picks colour pairs for range nodes and decides when a node must give its pair up. A fixed
 * palette is tried first, in its order; once every entry is taken, a random bright colour is drawn
 * and paired with the same hue at half brightness. Recolouring keeps a node's pair unless it has
 * none or the same pair turns up in a sibling's subtree or further up the tree. That upward search
 * continues through an internal reference at the reference's target.
 */
#include "backend/range/tree/rangeColorFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "backend/range/randomSource.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::range::rangeColorFunctions {

namespace {

// Applies to the bright "to" colour; halving it leaves each "from" component at 46 or more.
constexpr int kMinimumRandomComponent = 92;

ColorPair pair(int fr, int fg, int fb, int tr, int tg, int tb) {
    return ColorPair{fr, fg, fb, tr, tg, tb, true};
}

// Compares whole pairs, so sharing only one end of the gradient does not count as a match.
bool usedBelow(const ColorPair& color, const TreeNode& node) {
    bool found = false;
    forEachRangeNodeChild(&node, [&](const TreeRangeNode* range) {
        if (range->GetColor() == color) found = true;
    });
    return found;
}

}  // namespace

// The order is the order of preference, as generateRangeColor hands out the first free entry. The
// flags from getUsedStandardColorIndices refer to entries by position.
StandardRangeColors::StandardRangeColors()
    : colors{pair(252, 112, 91, 232, 112, 101),  pair(111, 232, 122, 91, 202, 101),
             pair(151, 162, 242, 111, 122, 222), pair(242, 242, 111, 202, 202, 91),
             pair(242, 192, 62, 212, 162, 42),   pair(242, 91, 242, 222, 91, 221),
             pair(111, 242, 242, 101, 222, 222), pair(192, 62, 41, 172, 42, 31),
             pair(51, 172, 62, 41, 152, 51),     pair(255, 62, 164, 235, 42, 144),
             pair(202, 122, 42, 182, 102, 32),   pair(242, 242, 255, 212, 212, 255),
             pair(255, 192, 192, 255, 172, 172), pair(172, 255, 192, 152, 235, 172),
             pair(255, 255, 255, 255, 255, 192), pair(255, 22, 22, 255, 255, 42),
             pair(22, 255, 22, 42, 255, 255),    pair(255, 255, 22, 255, 255, 42)} {}

const StandardRangeColors standardRangeColors;

// Halves only the HSV value, so hue and saturation stay: (200, 100, 150) has hue 5.5, saturation
// 0.5 and halved value 100, which gives (100, 50, 75). The "to" half is left at 0 for the caller
// to fill.
ColorPair darkerHalf(int red, int green, int blue) {
    // RGB to HSV.
    const double maximum = std::max({red, green, blue});
    const double minimum = std::min({red, green, blue});
    const double delta = maximum - minimum;
    double hue = 0.0;  // in sixths of the circle
    // Greys have no hue; skipping them avoids a division by zero, and saturation 0 then makes all
    // three components equal.
    if (delta > 0.0) {
        if (red == maximum) {
            hue = (green - blue) / delta;
        } else if (green == maximum) {
            hue = 2.0 + (blue - red) / delta;
        } else {
            hue = 4.0 + (red - green) / delta;
        }
        // Reds leaning towards blue come out negative, such as -0.5, and wrap to 5.5 so that the
        // sector index stays within 0 to 5.
        if (hue < 0.0) hue += 6.0;
    }
    const double saturation = maximum > 0.0 ? delta / maximum : 0.0;
    const double value = maximum / 2.0;

    // Back to RGB at half the value.
    const int sector = static_cast<int>(hue) % 6;
    const double fraction = hue - std::floor(hue);
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * fraction);
    const double t = value * (1.0 - saturation * (1.0 - fraction));
    const double sectors[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                                  {p, q, value}, {t, p, value}, {value, p, q}};
    const double* rgb = sectors[sector];
    // Rounds to nearest with halves going up here, so 255 halves to 128.
    const auto component = [](double x) { return static_cast<int>(std::lround(x)); };
    return ColorPair{component(rgb[0]), component(rgb[1]), component(rgb[2]), 0, 0, 0, true};
}

std::vector<bool> getUsedStandardColorIndices(const TreeRangeNode& node) {
    const std::vector<ColorPair>& palette = standardRangeColors.colors;
    std::vector<bool> used(palette.size(), false);
    forEachRangeNode(&node, [&](const TreeRangeNode* range) {
        if (!range->GetColor().usesColor) return;
        const auto it = std::find(palette.begin(), palette.end(), range->GetColor());
        if (it != palette.end()) used[it - palette.begin()] = true;
    });
    return used;
}

ColorPair generateRangeColor(const TreeRangeNode& node) {
    const std::vector<bool> used = getUsedStandardColorIndices(node);
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (!used[k]) return standardRangeColors.colors[k];
    }
    std::mt19937& random = threadRandomEngine();
    while (true) {
        // One draw supplies all three components from its low 24 bits; if any is too dark, the
        // whole draw is discarded.
        const std::uint32_t rgb = static_cast<std::uint32_t>(random());
        const int red = static_cast<int>((rgb >> 16) & 0xFF);
        const int green = static_cast<int>((rgb >> 8) & 0xFF);
        const int blue = static_cast<int>(rgb & 0xFF);
        if (red < kMinimumRandomComponent || green < kMinimumRandomComponent ||
            blue < kMinimumRandomComponent) {
            continue;
        }
        ColorPair color = darkerHalf(red, green, blue);
        color.toRed = red;
        color.toGreen = green;
        color.toBlue = blue;
        return color;
    }
}

std::vector<ColorPair> getUnusedStandardColors(const TreeRangeNode& node) {
    const std::vector<bool> used = getUsedStandardColorIndices(node);
    std::vector<ColorPair> unused;
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (!used[k]) unused.push_back(standardRangeColors.colors[k]);
    }
    return unused;
}

// Siblings are compared only under a range parent. The recursion sets both flags, so each ancestor
// range is compared itself, then its siblings' subtrees; a parent of any other type except an
// internal reference ends the search.
bool colorInUseAtSameLevelOrAbove(const ColorPair& color, const TreeRangeNode& node,
                                  bool includeSelf, bool includeAbove) {
    if (includeSelf && node.GetColor() == color) return true;
    const TreeNode* parent = node.GetParent();
    if (parent == nullptr) return false;
    if (parent->GetNodeType() == TreeNodeType::Range) {
        for (const TreeNode* sibling : node.GetSiblings()) {
            if (sibling->GetNodeType() != TreeNodeType::Range) continue;
            // The sibling itself and its whole subtree.
            if (usedBelow(color, *sibling)) return true;
        }
    }
    if (!includeAbove) return false;
    if (parent->GetNodeType() == TreeNodeType::InternalReference) {
        const TreeRangeNode* target =
            static_cast<const TreeRangeInternalReferenceNode*>(parent)->GetTarget();
        return target != nullptr && colorInUseAtSameLevelOrAbove(color, *target, true, true);
    }
    if (parent->GetNodeType() == TreeNodeType::Range) {
        return colorInUseAtSameLevelOrAbove(color, static_cast<const TreeRangeNode&>(*parent), true,
                                            true);
    }
    return false;
}

// The node itself is left out of the search, since its own pair would always match.
void recolorizeNodeIfNecessary(TreeRangeNode& node) {
    if (node.GetColor().usesColor &&
        !colorInUseAtSameLevelOrAbove(node.GetColor(), node, false, true)) {
        return;
    }
    node.SetColor(generateRangeColor(node));
}

// New colours are set during the walk, so later nodes are judged against those already changed.
void recolorizeSubTreeIfNecessary(TreeRangeNode& node) {
    forEachRangeNodeChild(static_cast<TreeNode*>(&node),
                          [](TreeRangeNode* range) { recolorizeNodeIfNecessary(*range); });
}

}  // namespace backend::range::rangeColorFunctions
