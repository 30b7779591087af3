/*
 * Keeps one colour pair per weight in a sorted flat map. Removing a single colour only clears its
 * flag, so lookups treat the entry as absent while its components stay; RemoveAllColors drops the
 * entries themselves.
 */
#include "backend/range/tree/weightGroupColorStorage.h"

#include <stdexcept>
#include <string>

namespace backend::range {

ColorPair WeightGroupColorStorage::AddColor(int weight, const ColorPair& color) {
    ColorPair& stored = colors[weight];
    stored = color;
    stored.usesColor = true;
    return stored;
}

void WeightGroupColorStorage::RemoveColor(int weight) {
    const auto it = colors.find(weight);
    if (it != colors.end()) it->second.usesColor = false;
}

void WeightGroupColorStorage::RemoveAllColors() {
    colors.clear();
}

const ColorPair* WeightGroupColorStorage::GetColor(int weight) const {
    const auto it = colors.find(weight);
    if (it == colors.end() || !it->second.usesColor) return nullptr;
    return &it->second;
}

void WeightGroupColorStorage::MoveColor(int from, int to) {
    const auto it = colors.find(from);
    if (it == colors.end()) {
        throw std::out_of_range("No weight-group colour stored for the weight " +
                                std::to_string(from) + ".");
    }
    // Cleared before AddColor so that a move onto the same weight, such as 500 to 500, ends with
    // the flag set again.
    it->second.usesColor = false;
    // A copy: inserting the target entry may move the source entry.
    const ColorPair moved = it->second;
    AddColor(to, moved);
}

}  // namespace backend::range
