#include "ui/model/handRange/environmentAwareness.h"

#include <algorithm>
#include <utility>

#include "backend/range/handRangeElementConversion.h"

namespace ui {

namespace {

std::vector<unsigned long long> cardsOfText(const std::string& text) {
    return backend::range::handRangeElementConversion::exclusiveCardsByBoardAndExclusiveRange(
        text, nullptr);
}

bool contains(const std::vector<unsigned long long>& cards, unsigned long long card) {
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

}  // namespace

void EnvironmentAwareness::SetBoard(std::string text) {
    // Parse first: an invalid text leaves the object as it was.
    std::vector<unsigned long long> cards = cardsOfText(text);
    board = std::move(text);
    boardCards = std::move(cards);
    merge();
}

void EnvironmentAwareness::SetDeadcards(std::string text) {
    std::vector<unsigned long long> cards = cardsOfText(text);
    deadcards = std::move(text);
    deadCards = std::move(cards);
    merge();
}

void EnvironmentAwareness::SetDiscountingCards(const PlayerToCardsMap& playersAndCards) {
    for (const PlayerAndCards& entry : playersAndCards) {
        if (entry.playerID < 1 || entry.playerID > static_cast<std::uint64_t>(NUMBER_OF_PLAYERS)) {
            continue;
        }
        playerCards[entry.playerID - 1] = entry.cards;
    }
    merge();
}

unsigned long long EnvironmentAwareness::GetBoardMerged() const {
    return backend::range::handRangeElementConversion::mergeCards(boardCards);
}

unsigned long long EnvironmentAwareness::GetDeadcardsMerged() const {
    return backend::range::handRangeElementConversion::mergeCards(deadCards);
}

void EnvironmentAwareness::merge() {
    std::vector<unsigned long long> old = std::move(mergedCards);
    mergedCards.clear();
    mergedCards.insert(mergedCards.end(), boardCards.begin(), boardCards.end());
    mergedCards.insert(mergedCards.end(), deadCards.begin(), deadCards.end());
    // Sure cards are held by every hand of a player's full-weight group: when the board or the
    // dead cards take one of them, the player holds none of those hands, and, like a player with
    // an empty range, takes no card from the others.
    const unsigned long long taken = GetBoardMerged() | GetDeadcardsMerged();
    for (const auto& cards : playerCards) {
        const bool blocked = std::any_of(cards.begin(), cards.end(),
                                         [taken](unsigned long long card) { return card & taken; });
        if (!blocked) mergedCards.insert(mergedCards.end(), cards.begin(), cards.end());
    }
    mergedMask = 0;
    for (const unsigned long long card : mergedCards) mergedMask |= card;

    delta.clear();
    for (const unsigned long long card : mergedCards) {
        if (!contains(old, card)) delta.push_back(card);
    }
    for (const unsigned long long card : old) {
        if (!contains(mergedCards, card)) delta.push_back(card);
    }
}

}  // namespace ui
