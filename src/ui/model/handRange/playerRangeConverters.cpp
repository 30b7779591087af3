/*
 * Turns a player-to-range map into one flag per player.
 */
#include "ui/model/handRange/playerRangeConverters.h"

namespace ui::converters {

std::vector<bool> getVisibilitiesFromPlayerToRangeMap(
    const std::map<int, const backend::range::HandRange*>& playerToRange) {
    std::vector<bool> visible(NUMBER_OF_PLAYERS, false);
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const auto found = playerToRange.find(player);
        // A missing key and a key mapped to null both give false; keys outside the player numbers
        // are never looked up.
        visible[static_cast<std::size_t>(player)] =
            found != playerToRange.end() && found->second != nullptr;
    }
    return visible;
}

}  // namespace ui::converters
