#include "backend/intensiveCalculations/evaluator.h"

#include "backend/intensiveCalculations/evaluatorRules.h"

namespace backend::intensiveCalculations {

namespace detail {
#include "backend/intensiveCalculations/evaluatorHashTables.inc"
}  // namespace detail

std::uint64_t detail::evaluateOtherCardCounts(CardMask cards, unsigned numberOfCards) {
    return detail::evaluateBoardByRules(cards, numberOfCards);
}

}  // namespace backend::intensiveCalculations
