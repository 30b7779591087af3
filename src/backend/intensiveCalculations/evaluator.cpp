#include "backend/intensiveCalculations/evaluator.h"

#include "backend/intensiveCalculations/evaluatorRules.h"

namespace backend::intensiveCalculations {

namespace detail {
#include "backend/intensiveCalculations/evaluatorHashTables.inc"
}  // namespace detail

std::uint64_t evaluateBoard(CardMask cards, unsigned numberOfCards) {
    if (numberOfCards == 7 && __builtin_popcountll(cards & kAllCardsMask) == 7) {
        return detail::evaluateSeven(cards & kAllCardsMask);
    }
    return detail::evaluateBoardByRules(cards, numberOfCards);
}

}  // namespace backend::intensiveCalculations
