#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"

namespace backend::intensiveCalculations {

namespace {

using suitRelation::bitCountByMask;
using suitRelation::highestBitByMask;
using suitRelation::lowestBitByMask;

constexpr unsigned suitOf(std::uint64_t cards, int suit) {
    return static_cast<unsigned>((cards >> (13 * suit)) & 0x1FFF);
}

}  // namespace

// The rule chains below are generated from the rule lists by outputRuleCode and kept verbatim;
// regenerate them with the suit_rule_code_writer tool instead of editing them.

int findRuleIdxForHandsAndBoardNoRainbow(const std::uint64_t& hand1, const std::uint64_t& hand2,
                                         const std::uint64_t& flop) {
    const unsigned h1D = suitOf(hand1, 0), h1H = suitOf(hand1, 1), h1S = suitOf(hand1, 2),
                   h1C = suitOf(hand1, 3);
    const unsigned h2D = suitOf(hand2, 0), h2H = suitOf(hand2, 1), h2S = suitOf(hand2, 2),
                   h2C = suitOf(hand2, 3);
    const unsigned boardD = suitOf(flop, 0), boardH = suitOf(flop, 1), boardS = suitOf(flop, 2),
                   boardC = suitOf(flop, 3);

    const unsigned h1Ranks = h1D | h1H | h1S | h1C;
    const unsigned h2Ranks = h2D | h2H | h2S | h2C;
    const unsigned h1High = highestBitByMask[h1Ranks], h1Low = lowestBitByMask[h1Ranks];
    const unsigned h2High = highestBitByMask[h2Ranks], h2Low = lowestBitByMask[h2Ranks];

    const int countD = bitCountByMask[boardD], countH = bitCountByMask[boardH],
              countS = bitCountByMask[boardS], countC = bitCountByMask[boardC];
    // Suits the flop holds two or three times, and suits it holds once or three times.
    const unsigned boardD2 = countD >= 2 ? boardD : 0, boardH2 = countH >= 2 ? boardH : 0,
                   boardS2 = countS >= 2 ? boardS : 0, boardC2 = countC >= 2 ? boardC : 0;
    const unsigned boardD1 = (countD & 1) ? boardD : 0, boardH1 = (countH & 1) ? boardH : 0,
                   boardS1 = (countS & 1) ? boardS : 0, boardC1 = (countC & 1) ? boardC : 0;

    int ruleIdx = -1;
#include "backend/intensiveCalculations/suitRules/noRainbowRuleChain.inc"
    return ruleIdx;
}

int findRuleIdxForHandsAndBoardRainbow(const std::uint64_t& hand1, const std::uint64_t& hand2,
                                       const std::uint64_t& flop) {
    const unsigned h1D = suitOf(hand1, 0), h1H = suitOf(hand1, 1), h1S = suitOf(hand1, 2),
                   h1C = suitOf(hand1, 3);
    const unsigned h2D = suitOf(hand2, 0), h2H = suitOf(hand2, 1), h2S = suitOf(hand2, 2),
                   h2C = suitOf(hand2, 3);
    const unsigned boardD = suitOf(flop, 0), boardH = suitOf(flop, 1), boardS = suitOf(flop, 2),
                   boardC = suitOf(flop, 3);

    const unsigned h1Ranks = h1D | h1H | h1S | h1C;
    const unsigned h2Ranks = h2D | h2H | h2S | h2C;
    const unsigned h1High = highestBitByMask[h1Ranks], h1Low = lowestBitByMask[h1Ranks];
    const unsigned h2High = highestBitByMask[h2Ranks], h2Low = lowestBitByMask[h2Ranks];

    // The flop's high, middle and low card: by rank from the highest down, cards of equal rank
    // in the suit order d, h, s, c. Each card's rank bit lands in the field of its suit.
    unsigned restD = boardD, restH = boardH, restS = boardS, restC = boardC;

    unsigned rank = highestBitByMask[restD | restH | restS | restC];
    const unsigned boardDHigh = restD & rank;
    const unsigned boardHHigh = boardDHigh ? 0 : restH & rank;
    const unsigned boardSHigh = (boardDHigh | boardHHigh) ? 0 : restS & rank;
    const unsigned boardCHigh = (boardDHigh | boardHHigh | boardSHigh) ? 0 : restC & rank;
    restD ^= boardDHigh;
    restH ^= boardHHigh;
    restS ^= boardSHigh;
    restC ^= boardCHigh;

    rank = highestBitByMask[restD | restH | restS | restC];
    const unsigned boardDMid = restD & rank;
    const unsigned boardHMid = boardDMid ? 0 : restH & rank;
    const unsigned boardSMid = (boardDMid | boardHMid) ? 0 : restS & rank;
    const unsigned boardCMid = (boardDMid | boardHMid | boardSMid) ? 0 : restC & rank;
    restD ^= boardDMid;
    restH ^= boardHMid;
    restS ^= boardSMid;
    restC ^= boardCMid;

    // What remains is the low card (on a three-card flop exactly one bit).
    rank = highestBitByMask[restD | restH | restS | restC];
    const unsigned boardDLow = restD & rank;
    const unsigned boardHLow = boardDLow ? 0 : restH & rank;
    const unsigned boardSLow = (boardDLow | boardHLow) ? 0 : restS & rank;
    const unsigned boardCLow = (boardDLow | boardHLow | boardSLow) ? 0 : restC & rank;

    int ruleIdx = -1;
#include "backend/intensiveCalculations/suitRules/rainbowRuleChain.inc"
    return ruleIdx;
}

}  // namespace backend::intensiveCalculations
