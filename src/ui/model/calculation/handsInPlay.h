#pragma once

// Which players an equity calculation takes part in. A player takes part with a range that holds
// at least one hand the board and the dead cards leave to deal. A range without such a hand
// (empty, or taken whole by the board, the dead cards or both) is left out of the engine's input
// as an empty seat: the player gets no figure and removes no card from the others, whose figures
// are the same as if the player were not there.

#include <QString>
#include <cstddef>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/seatedRanges.h"
#include "backend/intensiveCalculations/weightedHand.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"

namespace ui {

// What is left of a player's range on a board with dead cards.
enum class HandsLeft {
    Some,                      // at least one hand can be dealt
    EmptyRange,                // the range holds no hand (or there is none)
    TakenByBoard,              // every hand holds a board card
    TakenByDeadCards,          // every hand holds a dead card
    TakenByBoardAndDeadCards,  // every hand holds a board or a dead card, though neither alone
                               // takes them all
};

namespace handsInPlay {

namespace detail {

// Whether a hand of the player's groups can be dealt with the excluded cards out of the deck.
inline bool dealable(const backend::intensiveCalculations::WeightedRanges& player,
                     backend::intensiveCalculations::CardMask excluded) {
    return backend::intensiveCalculations::seatHandsOf(player, 0, excluded).possible;
}

inline backend::intensiveCalculations::CardMask cardsOf(const QString& text) {
    return backend::intensiveCalculations::getBoardFromNonSeperatedString(text.toStdString());
}

}  // namespace detail

// What the board and dead cards (texts of two characters per card) leave of the range.
inline HandsLeft handsLeftOf(const backend::range::HandRange* range, const QString& board,
                             const QString& deadCards) {
    if (range == nullptr || range->IsEmpty()) return HandsLeft::EmptyRange;
    const backend::intensiveCalculations::WeightedRanges player{
        backend::range::HandRangeWeightedStringsAccessor(*range).GetWeighedHands()};
    const auto boardCards = detail::cardsOf(board);
    const auto dead = detail::cardsOf(deadCards);
    if (detail::dealable(player, boardCards | dead)) return HandsLeft::Some;
    if (!detail::dealable(player, 0)) return HandsLeft::EmptyRange;
    if (!detail::dealable(player, boardCards)) return HandsLeft::TakenByBoard;
    if (!detail::dealable(player, dead)) return HandsLeft::TakenByDeadCards;
    return HandsLeft::TakenByBoardAndDeadCards;
}

// The player's seat in the engine's input: the range's weighted hands when it holds a hand left
// to deal (handsLeftOf gives Some), otherwise none (an empty seat).
inline std::vector<backend::intensiveCalculations::WeightedHand<double>> seatOf(
    const backend::range::HandRange* range, const QString& board, const QString& deadCards) {
    if (range == nullptr || range->IsEmpty()) return {};
    backend::intensiveCalculations::WeightedRanges player{
        backend::range::HandRangeWeightedStringsAccessor(*range).GetWeighedHands()};
    if (!detail::dealable(player, detail::cardsOf(board) | detail::cardsOf(deadCards))) return {};
    return std::move(player.front());
}

// Of the players with a hand left (handsLeftOf gives Some; a null range is no player), the fewest
// that cannot all be dealt a hand at once: however their ranges are dealt, two of them would hold
// one card. Their indices in `ranges`, ascending; empty when all of them can be dealt together.
std::vector<std::size_t> playersNotDealtTogether(
    const std::vector<const backend::range::HandRange*>& ranges, const QString& board,
    const QString& deadCards);

// A ticked player of an equity view, as the words about players without a hand see it: its name
// and what the board and the dead cards leave of its range.
struct TickedPlayer {
    QString name;
    HandsLeft left = HandsLeft::Some;
};

// The words an equity view shows about its ticked players: a line for each player without a hand
// left, naming it and why, a line naming the players that cannot all be dealt together
// (`blocked`: indices into `players`, from playersNotDealtTogether) and why, then, when fewer than
// two players have a hand or some cannot be dealt together, a line saying that nothing is
// calculated. None until a ticked player has a range (a new analysis). `whole` names the
// players as they are; `shown` cuts long names in their middles (labelHelper::elidedName), for a
// label whose tip shows `whole` where the two differ.
struct NoHandWords {
    QString whole;
    QString shown;
};
NoHandWords noHandWords(const std::vector<TickedPlayer>& players,
                        const std::vector<std::size_t>& blocked = {});

}  // namespace handsInPlay
}  // namespace ui
