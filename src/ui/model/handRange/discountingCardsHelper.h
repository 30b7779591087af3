#pragma once

// Card removal between players: the cards a player's range holds for sure (the cards common to
// every combination of its 100 % group) are taken out of the other players' counts and cells.
// A controller's player id is its position in the list plus one.

#include <cstdint>
#include <vector>

#include "ui/model/handRange/environmentAwareness.h"

namespace backend::range {
class HandRange;
}

namespace ui {

class HandRangeModelController;

namespace discountingCardsHelper {

// Single-card masks of the cards every combination of the range's 100 % group holds, from the
// lowest card up; none for an empty group.
std::vector<unsigned long long> getSureCards(const backend::range::HandRange& range);

// Every controller receives the sure cards of every other controller of the list.
void distributeAllDiscountingRangeCards(std::vector<HandRangeModelController*> controllers);

// Every other controller of the list receives the changed controller's sure cards; the cards
// they know of other players stay. Nothing happens when the changed controller is not listed.
void distributeDiscountingRangeCards(std::vector<HandRangeModelController*> controllers,
                                     const HandRangeModelController* changed);

// The entries without those of the player id, order kept.
EnvironmentAwareness::PlayerToCardsMap getPlayerToCardsMapWithoutPlayer(
    std::uint64_t playerID, EnvironmentAwareness::PlayerToCardsMap playersAndCards);

}  // namespace discountingCardsHelper
}  // namespace ui
