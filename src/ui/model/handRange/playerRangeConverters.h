#pragma once

// The main window's player selection turned into the per-player range map of an equity
// calculation (players 0 to 9), and back into visibility flags.

#include <map>
#include <vector>

#include "ui/model/playerCount.h"

namespace backend::range {
class HandRange;
}

namespace ui::converters {

// Keys 0 to 9; a ticked player maps to the range of the node its controller currently edits,
// every other key to null. Works with any owner that offers GetGlobalPlayerRange(int) returning
// a range node pointer (the main model controller).
template <class PlayerRangeOwner>
std::map<int, const backend::range::HandRange*> createPlayerToRangeMapFromGlobalRanges(
    const std::map<int, bool>& playersToEvaluate, PlayerRangeOwner& owner) {
    std::map<int, const backend::range::HandRange*> ranges;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const auto ticked = playersToEvaluate.find(player);
        const backend::range::HandRange* range = nullptr;
        if (ticked != playersToEvaluate.end() && ticked->second) {
            if (const auto* node = owner.GetGlobalPlayerRange(player)) range = &node->GetRange();
        }
        ranges[player] = range;
    }
    return ranges;
}

// Ten flags: entry k is true when key k maps to a range.
std::vector<bool> getVisibilitiesFromPlayerToRangeMap(
    const std::map<int, const backend::range::HandRange*>& playerToRange);

}  // namespace ui::converters
