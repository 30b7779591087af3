#pragma once

// The cards a range knows to be out of the deck: the board, the dead cards and the cards that
// other players' ranges hold for sure (none of a player whose sure cards the board or the dead
// cards take: that player has no such hand left). Models that count or paint live combinations of a
// range derive from this class (as their second base) and keep their own copy.
//
// Cards are single-card masks of the engine's encoding (bit 13 * suit + rank). Every setter
// merges the lists again and records which cards entered or left since the previous merge, so a
// model can skip its recomputation when nothing it sees changed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/model/playerCount.h"

namespace ui {

class EnvironmentAwareness {
public:
    // One other player's sure cards; the id is the player's position plus one (1 to 10).
    struct PlayerAndCards {
        std::uint64_t playerID = 0;
        std::vector<unsigned long long> cards;
    };
    using PlayerToCardsMap = std::vector<PlayerAndCards>;

    EnvironmentAwareness() = default;

    // Stores the text (two characters per card) and replaces the board cards with its cards.
    void SetBoard(std::string board);
    void SetDeadcards(std::string deadcards);
    // Replaces the cards of every listed player; unlisted players keep theirs. Entries with an id
    // outside 1 to 10 are ignored.
    void SetDiscountingCards(const PlayerToCardsMap& playersAndCards);

    const std::string& GetBoard() const { return board; }
    const std::string& GetDeadcards() const { return deadcards; }
    unsigned long long GetBoardMerged() const;
    unsigned long long GetDeadcardsMerged() const;
    // Board cards, then dead cards, then the players' cards in id order; duplicates kept.
    const std::vector<unsigned long long>& GetDiscountingCards() const { return mergedCards; }
    unsigned long long GetDiscountingCardsMerged() const { return mergedMask; }
    // The cards that entered (in the new list's order), then those that left (in the old list's
    // order), at the last merge.
    const std::vector<unsigned long long>& GetDiscountingCardsDelta() const { return delta; }

private:
    void merge();

    std::string board;
    std::string deadcards;
    std::vector<unsigned long long> boardCards;
    std::vector<unsigned long long> deadCards;
    std::array<std::vector<unsigned long long>, NUMBER_OF_PLAYERS> playerCards;
    std::vector<unsigned long long> mergedCards;
    unsigned long long mergedMask = 0;
    std::vector<unsigned long long> delta;
};

// The spelling that slot signatures use.
using PlayerToCardsMap = EnvironmentAwareness::PlayerToCardsMap;

}  // namespace ui
