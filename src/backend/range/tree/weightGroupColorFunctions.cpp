/*
 * Chooses, stores and moves weight-group colours for a whole family of ranges. Whichever node is
 * passed in, storageOf climbs to its topmost range node, and the colours are read and written
 * there. A weight without a colour gets the first palette entry that no stored colour equals, so
 * the storage itself is the record of what is taken.
 */
#include "backend/range/tree/weightGroupColorFunctions.h"

#include <algorithm>

#include "backend/range/tree/treeRangeNode.h"

namespace backend::range::weightGroupColorFunctions {

namespace {

ColorPair pair(int fr, int fg, int fb, int tr, int tg, int tb) {
    return ColorPair{fr, fg, fb, tr, tg, tb, true};
}

// The climb stops at an internal reference, so ranges below one use a different storage from the
// range it targets.
const WeightGroupColorStorage& storageOf(const TreeRangeNode& node) {
    return getTopmostRangeNode(&node)->GetWeightGroupColors();
}

WeightGroupColorStorage& storageOf(TreeRangeNode& node) {
    return getTopmostRangeNode(&node)->GetWeightGroupColors();
}

}  // namespace

StandardWeightGroupColors::StandardWeightGroupColors()
    : colors{pair(128, 255, 64, 108, 235, 44),  pair(255, 255, 92, 235, 235, 72),
             pair(64, 128, 255, 44, 108, 235),  pair(255, 128, 96, 235, 108, 76),
             pair(192, 96, 255, 172, 86, 235),  pair(192, 72, 32, 172, 52, 22),
             pair(32, 192, 72, 22, 172, 52),    pair(32, 72, 192, 22, 52, 172),
             pair(235, 235, 235, 215, 215, 215)} {}

// Filled at run time during static initialisation, so initialisers of globals in other source
// files must not rely on it.
const StandardWeightGroupColors standardWeightGroupColors;
const ColorPair fallbackWeightGroupColor{255, 225, 72, 245, 215, 62, true};

std::vector<bool> getUsedStandardColorIndices(const TreeRangeNode& node) {
    const std::vector<ColorPair>& palette = standardWeightGroupColors.colors;
    std::vector<bool> used(palette.size(), false);
    const WeightGroupColorStorage& storage = storageOf(node);
    for (auto it = storage.WeightGroupColorPairBegin(); it != storage.WeightGroupColorPairEnd();
         ++it) {
        for (std::size_t k = 0; k < palette.size(); ++k) {
            // Colours are compared by value, so a colour passed to addColor that happens to equal
            // a palette entry also marks that entry as used.
            if (it->second == palette[k]) used[k] = true;
        }
    }
    return used;
}

ColorPair generateWeightGroupColor(const TreeRangeNode& node) {
    const std::vector<bool> used = getUsedStandardColorIndices(node);
    // With entries 0 and 2 taken, entry 1 is returned. Once the whole palette is taken, every
    // further weight gets the same fallback, so colours can then repeat.
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (!used[k]) return standardWeightGroupColors.colors[k];
    }
    return fallbackWeightGroupColor;
}

std::vector<ColorPair> getUnusedStandardColors(const TreeRangeNode& node) {
    const std::vector<bool> used = getUsedStandardColorIndices(node);
    std::vector<ColorPair> unused;
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (!used[k]) unused.push_back(standardWeightGroupColors.colors[k]);
    }
    return unused;
}

void addColor(int weight, const ColorPair& color, TreeRangeNode& node) {
    storageOf(node).AddColor(weight, color);
}

ColorPair getWeightColor(int weight, TreeRangeNode& node) {
    WeightGroupColorStorage& storage = storageOf(node);
    if (const ColorPair* stored = storage.GetColor(weight)) return *stored;
    // This lookup writes, hence the non-const node. The new colour is generated before AddColor
    // runs, so it is judged against the existing entries only; storing it keeps later calls for
    // this weight stable and stops the next weight from getting the same palette entry.
    return storage.AddColor(weight, generateWeightGroupColor(node));
}

void removeWeightColor(int weight, TreeRangeNode& node) {
    storageOf(node).RemoveColor(weight);
}

// The storage is shared, so the move applies to the whole family, not just to the range whose
// group changed.
void changeWeightGroupColorsWeight(int from, int to, TreeRangeNode& node) {
    storageOf(node).MoveColor(from, to);
}

}  // namespace backend::range::weightGroupColorFunctions
