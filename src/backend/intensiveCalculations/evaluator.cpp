/*
 * The out-of-line paths behind the inline evaluator: seven cards that hold a flush, and card
 * counts other than seven, which go to the category rules.
 */
#include "backend/intensiveCalculations/evaluator.h"

#include "backend/intensiveCalculations/evaluatorRules.h"

namespace backend::intensiveCalculations {

namespace detail {
#include "backend/intensiveCalculations/evaluatorHashTables.inc"
}  // namespace detail

std::uint64_t detail::evaluateSevenFlush(CardMask cards) {
    // Suit 3 is not tested: the caller has already found a flush, so it must be there when suits 0
    // to 2 hold fewer than five cards.
    for (int suit = 0; suit < 3; ++suit) {
        const unsigned field = suitField(cards, suit);
        if (__builtin_popcount(field) >= 5) {
            return expandStrength(flushFieldStrengthCompressed(field));
        }
    }
    return expandStrength(flushFieldStrengthCompressed(suitField(cards, 3)));
}

std::uint64_t detail::evaluateOtherCardCounts(CardMask cards, unsigned numberOfCards) {
    return detail::evaluateBoardByRules(cards, numberOfCards);
}

}  // namespace backend::intensiveCalculations
