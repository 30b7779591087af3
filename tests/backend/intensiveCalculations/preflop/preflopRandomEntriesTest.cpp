/*
 * Checks the preflop lookup against the general equity engine on randomly drawn hands. Four card
 * numbers become two texts for the lookup and two bit masks for the engine, so both sides describe
 * the same cards by separate routes. Hands that share a card take a branch of their own and do not
 * count towards the 240 comparisons.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"

using namespace backend::intensiveCalculations;
using namespace backend::intensiveCalculations::preflopEquityTables;

namespace {

// The written form of a two-card hand: higher rank first, a pair's lower suit first.
std::string handText(int firstCard, int secondCard) {
    const int rankA = firstCard % 13;
    const int rankB = secondCard % 13;
    // Card numbers are suit * 13 + rank, so for 25 and 12 (both rank 12) the suits 1 and 0 decide,
    // and 12 is written first.
    const bool aFirst = rankA > rankB || (rankA == rankB && firstCard / 13 < secondCard / 13);
    const int hi = aFirst ? firstCard : secondCard;
    const int lo = aFirst ? secondCard : firstCard;
    return std::string(kAllCardTexts + 2 * hi, 2) + std::string(kAllCardTexts + 2 * lo, 2);
}

// Random pairs of hands, recounted by direct enumeration over all boards and compared exactly:
// the first hand's wins, the ties, and the second hand's wins derived from the lookup.
TEST(PreflopTablesRandomEntries, MatchDirectEnumeration) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> card(0, 51);
    int compared = 0;
    int shared = 0;
    while (compared < 240) {
        const int a0 = card(random);
        const int a1 = card(random);
        const int b0 = card(random);
        const int b1 = card(random);
        if (a0 == a1 || b0 == b1) continue;
        const std::string first = handText(a0, a1);
        const std::string second = handText(b0, b1);
        const WinsSplitsSample looked = getWinsSplitsSample(first, second);
        const CardMask x = CardMask{1} << a0 | CardMask{1} << a1;
        const CardMask y = CardMask{1} << b0 | CardMask{1} << b1;
        if ((x & y) != 0) {
            EXPECT_EQ(looked, WinsSplitsSample{}) << first << " " << second;
            ++shared;
            continue;
        }
        std::atomic<bool> abort{false};
        const MultiEquityEvaluation direct = getEquity({{x}, {y}}, 0, 0, abort);
        // A player's tie count holds half of a tied board, so doubling gives whole boards; halves
        // are exact in a double, so the cast loses nothing.
        const auto ties = static_cast<std::uint64_t>(2.0 * direct.ties[0]);
        ASSERT_EQ(looked.samples, static_cast<std::uint64_t>(direct.total)) << first << second;
        ASSERT_EQ(looked.wins, static_cast<std::uint64_t>(direct.wins[0])) << first << second;
        ASSERT_EQ(looked.ties, ties) << first << " " << second;
        ASSERT_EQ(looked.splits, ties / 2) << first << " " << second;
        ASSERT_EQ(looked.samples - looked.wins - looked.ties,
                  static_cast<std::uint64_t>(direct.wins[1]))
            << first << " " << second;
        ++compared;
    }
    // About 1 - 1225/1326, or 7.6 percent, of the draws share a card, so some twenty are expected;
    // without this check the branch above could go unexercised unnoticed.
    EXPECT_GT(shared, 0);
}

}  // namespace
