/*
 * Works out which cards each player's range is bound to hold and hands them to the controllers of
 * the other players. Both distribute functions build their entries with entryOf and pass them on
 * through SetDiscountingRangeCards; one serves a whole list, the other a single changed range.
 * Nothing is kept here between calls.
 */
#include "ui/model/handRange/discountingCardsHelper.h"

#include <algorithm>

#include "backend/range/handRange.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handRange/handRangeModelController.h"

namespace ui::discountingCardsHelper {

namespace {

// A controller without a range node still yields an entry, with no cards. The receivers replace
// the cards of every listed player, so the empty entry clears what they knew of this one.
EnvironmentAwareness::PlayerAndCards entryOf(HandRangeModelController& controller,
                                             std::uint64_t playerID) {
    EnvironmentAwareness::PlayerAndCards entry;
    entry.playerID = playerID;
    if (const backend::range::TreeRangeNode* node = controller.GetRangeNode()) {
        entry.cards = getSureCards(node->GetRange());
    }
    return entry;
}

}  // namespace

std::vector<unsigned long long> getSureCards(const backend::range::HandRange& range) {
    return backend::range::handRangeElementConversion::exclusiveCardsByBoardAndExclusiveRange(
        std::string(), &range);
}

void distributeAllDiscountingRangeCards(std::vector<HandRangeModelController*> controllers) {
    EnvironmentAwareness::PlayerToCardsMap entries;
    entries.reserve(controllers.size());
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        // Null slots are skipped but keep their number: for the list A, null, C the entries carry
        // ids 1 and 3, so A receives only entry 3 and C only entry 1.
        if (controllers[i] != nullptr) entries.push_back(entryOf(*controllers[i], i + 1));
    }
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        if (controllers[i] == nullptr) continue;
        controllers[i]->SetDiscountingRangeCards(getPlayerToCardsMapWithoutPlayer(i + 1, entries));
    }
}

void distributeDiscountingRangeCards(std::vector<HandRangeModelController*> controllers,
                                     const HandRangeModelController* changed) {
    const auto found = std::find(controllers.begin(), controllers.end(), changed);
    // A null pointer could match an empty slot of the list, and **found below would then
    // dereference it.
    if (changed == nullptr || found == controllers.end()) return;
    const std::uint64_t playerID = static_cast<std::uint64_t>(found - controllers.begin()) + 1;
    const EnvironmentAwareness::PlayerToCardsMap entries{entryOf(**found, playerID)};
    for (HandRangeModelController* controller : controllers) {
        if (controller != nullptr && controller != changed) {
            controller->SetDiscountingRangeCards(entries);
        }
    }
}

EnvironmentAwareness::PlayerToCardsMap getPlayerToCardsMapWithoutPlayer(
    std::uint64_t playerID, EnvironmentAwareness::PlayerToCardsMap playersAndCards) {
    playersAndCards.erase(std::remove_if(playersAndCards.begin(), playersAndCards.end(),
                                         [playerID](const EnvironmentAwareness::PlayerAndCards& e) {
                                             return e.playerID == playerID;
                                         }),
                          playersAndCards.end());
    return playersAndCards;
}

}  // namespace ui::discountingCardsHelper
