/*
 * Tests the seven-card evaluator against fixed strengths, a rule-based version, a separate
 * reference evaluator and the known number of hands per category. Hands are 52-bit masks with 13
 * bits per suit, deuce lowest and ace highest. The rank tables are checked on their own first;
 * later tests feed random, exhaustive and specially built hands through the evaluator. The packed
 * form, a sum of per-card values, must give the same strength as the mask alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "backend/intensiveCalculations/boardEnumeration.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/evaluatorRules.h"
#include "backend/intensiveCalculations/referenceEvaluator.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;

namespace {
using namespace engineTest;
}  // namespace

// Bit 0 stands for the deuce and bit 12 for the ace. 0x100F holds A 2 3 4 5, so its straight is
// five-high and the entry is 8, the bit of the five.
TEST(RankMaskTables, FollowTheirRules) {
    EXPECT_EQ(straightHighByMask[0x001F], 16);
    EXPECT_EQ(straightHighByMask[0x1F00], 4096);
    EXPECT_EQ(straightHighByMask[0x100F], 8);
    // Seven ranks in a row, 8 to A, report the highest straight they contain.
    EXPECT_EQ(straightHighByMask[0x1FC0], 4096);
    EXPECT_EQ(straightHighByMask[0x010F], 0);
    EXPECT_EQ(topFiveRanksByMask[0x1FFF], 0x1F00);
    EXPECT_EQ(topFiveRanksByMask[0x0013], 0x0013);
    EXPECT_EQ(lowestRankByMask[0], 0);
    EXPECT_EQ(highestRankByMask[0], 0);
    // Starts at 1 because the ctz and clz builtins are undefined for 0; the zero entries are
    // checked above.
    for (int m = 1; m < 8192; ++m) {
        EXPECT_EQ(rankCountByMask[m], __builtin_popcount(m));
        EXPECT_EQ(lowestRankByMask[m], 1 << __builtin_ctz(m));
        EXPECT_EQ(highestRankByMask[m], 1 << (31 - __builtin_clz(m)));
        const int top = topFiveRanksByMask[m];
        // No rank may appear that the mask does not hold.
        EXPECT_EQ(top & ~m, 0);
        EXPECT_EQ(__builtin_popcount(top), std::min(5, __builtin_popcount(m)));
        // Every rank left out lies below every rank kept.
        if ((m & ~top) != 0) {
            EXPECT_LT(m & ~top, lowestRankByMask[top]);
        }
    }
}

struct StrengthCase {
    const char* cards;
    std::uint64_t strength;
};

// A strength is a category flag plus ranks. For the pair of aces, 0x4000000 is the flag, 0x2000000
// the ace bit shifted up by 13, and 0xA80 the kickers K, J and 9.
TEST(Evaluator, DocumentedStrengths) {
    const StrengthCase cases[] = {
        {"Ah2h3h4h5h9dJc", 0x200000008},  // steel wheel
        {"AsKsQsJsTs9s8s", 0x200001000},  // royal flush above the nine-high straight flush
        {"Ah2d3s4c5h9dJc", 0x20000008},   // wheel
        {"2h3d4s5c6h9dJc", 0x20000010},   // six-high straight
        {"AhAd2c5s9hJdKc", 0x6000A80},    // aces, kickers K J 9
        {"AhAdAcKhKd2c3s", 0x82000800},  {"AhAdAcKhKdKc3s", 0x82000800},
        {"AhAdKcKhQdQc3s", 0xB000400},  // three pairs
        {"AhAdKcKh2d2cQs", 0xB000400},   {"7h7d7s7c2d2h3s", 0x100040002},
        {"7h7d7s7c2d2hAs", 0x100041000}, {"2h3h4h8h9hTdJc", 0x40000000 | 0xC7},  // nine-high flush
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        EXPECT_EQ(evaluateBoard(cards(c.cards), 7), c.strength);
        EXPECT_EQ(detail::evaluateBoardByRules(cards(c.cards), 7), c.strength);
    }
    // A flush beats the straight that the same seven cards hold.
    const std::uint64_t flushOverStraight = evaluateBoard(cards("2h3h4h5d6h9hJs"), 7);
    // The category mask strips the rank bits, leaving just the flag to compare.
    EXPECT_EQ(flushOverStraight & kCategoryMask, kFlushFlag);
    // The wheel contains an ace but ranks as five-high, below the six-high straight.
    EXPECT_LT(evaluateBoard(cards("Ah2d3s4c5h9dJc"), 7), evaluateBoard(cards("2h3d4s5c6h9dJc"), 7));
    // Both hands hold four sevens, so the fifth card alone decides.
    EXPECT_GT(evaluateBoard(cards("7h7d7s7c2d2hAs"), 7), evaluateBoard(cards("7h7d7s7c2d2h3s"), 7));
}

TEST(Evaluator, AgreesWithReferenceOnRandomHands) {
    // A fixed seed makes each run test the same hands.
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 300000; ++i) {
        CardMask hand = 0;
        while (__builtin_popcountll(hand) < 7) hand |= CardMask{1} << (rng() % 52);
        const std::uint64_t expected = testing_reference::evaluate(hand);
        ASSERT_EQ(evaluateBoard(hand, 7), expected) << getCardString(hand);
        ASSERT_EQ(detail::evaluateBoardByRules(hand, 7), expected) << getCardString(hand);
    }
}

TEST(Evaluator, AgreesWithReferenceOnEveryHandOfFixedPrefixes) {
    for (const char* prefix : {"2d3d4d", "AhAdAs", "9c8c2h"}) {
        SCOPED_TRACE(prefix);
        const CardMask base = cards(prefix);
        std::size_t seen = 0;
        detail::forEachCompletion(base, kAllCardsMask & ~base, 4, [&](CardMask m, std::uint64_t) {
            // Counted before the assertion: a failing ASSERT leaves just this call of the lambda,
            // so the walk goes on.
            ++seen;
            ASSERT_EQ(evaluateBoard(m, 7), testing_reference::evaluate(m)) << getCardString(m);
        });
        EXPECT_EQ(seen, 211876u);  // 49 choose 4
    }
}

namespace {
// Calls f(counts) for every way to give the thirteen ranks 0 to 4 cards each, cardsLeft in all.
template <typename F>
void forEachRankMultiset(std::array<int, 13>& counts, int rank, int cardsLeft, F&& f) {
    // Counts that do not use up the cards by the last rank are dropped.
    if (rank == 13) {
        if (cardsLeft == 0) f(counts);
        return;
    }
    for (int n = 0; n <= std::min(4, cardsLeft); ++n) {
        counts[rank] = n;
        forEachRankMultiset(counts, rank + 1, cardsLeft - n, f);
    }
    // Leaves the entry at zero, as the caller supplied it.
    counts[rank] = 0;
}
}  // namespace

// Every rank multiset of seven cards without a flush, with the suits dealt in turn from each
// starting suit, and every flush (five to seven ranks) in each suit with off-suit cards drawn at
// random: evaluateBoard agrees with the plain evaluator on all of them, so no hash position and
// no flush suit goes unchecked.
TEST(Evaluator, AgreesWithReferenceOnEveryRankMultisetAndEveryFlush) {
    std::array<int, 13> counts{};
    std::size_t multisets = 0;
    forEachRankMultiset(counts, 0, 7, [&](const std::array<int, 13>& c) {
        ++multisets;
        for (int firstSuit = 0; firstSuit < 4; ++firstSuit) {
            CardMask hand = 0;
            int suit = firstSuit;
            for (int rank = 0; rank < 13; ++rank) {
                for (int k = 0; k < c[rank]; ++k) {
                    // Equal ranks fall in successive suits, so up to four of them stay distinct
                    // cards. Seven cards spread over four suits put at most two in one suit, which
                    // rules out a flush.
                    hand |= CardMask{1} << (13 * suit + rank);
                    suit = (suit + 1) % 4;
                }
            }
            ASSERT_EQ(__builtin_popcountll(hand), 7);
            ASSERT_EQ(evaluateBoard(hand, 7), testing_reference::evaluate(hand))
                << getCardString(hand);
        }
    });
    // Without the limit of four per rank there are 50388 multisets; 13 * 91 = 1183 of them hold
    // five or more of a rank, which leaves 49205.
    EXPECT_EQ(multisets, 49205u);

    std::mt19937_64 rng(99);
    std::size_t flushes = 0;
    for (int flushSuit = 0; flushSuit < 4; ++flushSuit) {
        // Each field is a set of ranks in the flush suit, one bit per rank.
        for (unsigned field = 0; field < 8192; ++field) {
            const int suited = __builtin_popcount(field);
            if (suited < 5 || suited > 7) continue;
            ++flushes;
            CardMask hand = static_cast<CardMask>(field) << (13 * flushSuit);
            while (__builtin_popcountll(hand) < 7) {
                const int bit = static_cast<int>(rng() % 52);
                // Cards of the flush suit are rejected, so the number of suited cards stays as
                // chosen; with seven suited the loop does not run.
                if (bit / 13 != flushSuit) hand |= CardMask{1} << bit;
            }
            ASSERT_EQ(evaluateBoard(hand, 7), testing_reference::evaluate(hand))
                << getCardString(hand);
        }
    }
    // The terms are 13 choose 5, 6 and 7, for each of the four suits.
    EXPECT_EQ(flushes, 4u * (1287 + 1716 + 1716));
}

TEST(Evaluator, PackedFormMatchesDirectEvaluation) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        CardMask hand = 0;
        while (__builtin_popcountll(hand) < 7) hand |= CardMask{1} << (rng() % 52);
        // Built by adding one value per card, which packCards must reproduce for the whole mask.
        std::uint64_t packed = 0;
        for (int bit = 0; bit < 52; ++bit)
            if (hand >> bit & 1) packed += detail::kPackedCards.packed[bit];
        ASSERT_EQ(packed, detail::packCards(hand));
        ASSERT_EQ(detail::evaluateSevenPacked(hand, packed), evaluateBoard(hand, 7));
    }
}

TEST(Evaluator, OtherCardCountsFollowTheRules) {
    // Not used by the engine, but never reads outside the tables.
    EXPECT_EQ(evaluateBoard(cards("AhAdKcKs2d"), 5),
              detail::evaluateBoardByRules(cards("AhAdKcKs2d"), 5));
    // Eight cards go in here, and the diamonds A 2 3 4 5 among them make a straight flush.
    EXPECT_EQ(evaluateBoard(cards("AhAdKcKs2d3d4d5d"), 7),
              detail::evaluateBoardByRules(cards("AhAdKcKs2d3d4d5d"), 7));
}

TEST(Evaluator, CategoryCountsOverAllSevenCardHands) {
    std::uint64_t counts[9] = {};
    for (int a = 0; a < 52; ++a) {
        for (int b = a + 1; b < 52; ++b) {
            const CardMask base = CardMask{1} << a | CardMask{1} << b;
            // Keeps the cards above b. With a and b as the two lowest cards, each seven-card hand
            // is visited exactly once. For b = 1, (2 << 1) - 1 = 3 removes bits 0 and 1.
            const CardMask free = kAllCardsMask & ~((CardMask{2} << b) - 1);
            detail::forEachCompletion(base, free, 5, [&](CardMask m, std::uint64_t packed) {
                const std::uint64_t flag = detail::evaluateSevenPacked(m, packed) & kCategoryMask;
                // High card has no flag and goes to 0, which also keeps ctz away from zero. The
                // pair flag, bit 26, gives 1 and the straight flush flag, bit 33, gives 8.
                ++counts[flag == 0 ? 0 : __builtin_ctzll(flag) - 25];
            });
        }
    }
    // In order: high card, pair, two pair, three of a kind, straight, flush, full house, four of a
    // kind, straight flush.
    const std::uint64_t expected[9] = {23294460, 58627800, 31433400, 6461620, 6180020,
                                       4047644,  3473184,  224848,   41584};
    std::uint64_t total = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(counts[i], expected[i]) << "category " << i;
        total += counts[i];
    }
    // 52 choose 7, so no hand is missed or counted twice.
    EXPECT_EQ(total, 133784560u);
}
