// The two suit-relation lookups: worked classes, their value ranges and their bit tables.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/suitRules/compositeRules.h"
#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"
#include "support/engineTestSupport.h"

namespace ic = backend::intensiveCalculations;

namespace {

using namespace engineTest;

// One worked case: three card texts and the class expected for them.
struct Example {
    const char* hand1;
    const char* hand2;
    const char* flop;
    // Class number the lookup must return, which is also the position of the rule in its list.
    int rule;
    const char* name;  // nullptr where only the number is worked out
};

}  // namespace

// The tables are indexed by a mask of 13 bits, hence the 8192 entries gone through here.
TEST(SuitRelationTables, EntriesFollowTheirRules) {
    using namespace ic::suitRelation;
    // Mask 0 is checked apart because __builtin_clz and __builtin_ctz are undefined for 0.
    EXPECT_EQ(highestBitByMask[0], 0);
    EXPECT_EQ(lowestBitByMask[0], 0);
    EXPECT_EQ(bitCountByMask[0], 0);
    for (unsigned m = 1; m < 8192; ++m) {
        // For m = 12 (binary 1100) there are 28 leading zeros, so the entry is 1 << 3 = 8.
        ASSERT_EQ(highestBitByMask[m], 1 << (31 - __builtin_clz(m))) << m;
        // For m = 12 there are two trailing zeros, so the entry is 1 << 2 = 4.
        ASSERT_EQ(lowestBitByMask[m], 1 << __builtin_ctz(m)) << m;
        ASSERT_EQ(bitCountByMask[m], __builtin_popcount(m)) << m;
    }
}

// Flops on which a suit occurs at least twice. The class depends on which card holds that suit: on
// 2h3h4d, AhKd against QhJd is 49, while QdJh, with the heart on the lower card, makes it 52. AdAh
// and AhAd both give 55, since a card mask does not keep the written order.
TEST(SuitRelationLookups, RepeatedSuitWorkedExamples) {
    const Example examples[] = {
        {"AhKh", "QhJh", "2h3h4d", 0, "A-sui-FD-B-sui-FD"},
        {"AhKh", "QhJh", "2h5h9h", 0, "A-sui-FD-B-sui-FD"},
        {"AhKh", "QsJs", "2h3h4d", 2, "A-sui-FD-B-sui-noBDFD"},
        {"QsJs", "AhKh", "2h3h4d", 26, "A-sui-noBDFD-B-sui-FD"},
        {"AhKd", "QhJd", "2h3h4d", 49, "A-off-B-off-A-highBDFD-B-highBDFD"},
        {"AhKd", "QdJh", "2h3h4d", 52, "A-off-B-off-A-highBDFD-B-lowBDFD"},
        {"AdAc", "KdKc", "2h3h4d", 57, "A-off-B-off-A-noBDFD-B-noBDFD"},
        {"AcKd", "QdJh", "9c6c3s", 55, nullptr},
        {"AdKh", "QdJh", "9c6c3s", 57, nullptr},
        {"AdKd", "QdJh", "2d3d4h", 3, "A-sui-FD-B-off-highBDFD"},
        {"AhKh", "QhJd", "2h3h4h", 3, nullptr},
        {"AsKd", "QcJc", "2h3h4s", 48, "A-off-B-sui-noBDFD-A-NoBDFD"},
        {"AdKh", "QsQc", "2h3h4s", 56, nullptr},
        {"AhKs", "QhJs", "2h3h4d", 49, nullptr},
        {"AsKh", "QhJs", "2h3h4d", 50, nullptr},
        {"AdKc", "QsJh", "2h3h4d", 54, nullptr},
        {"AdAh", "KdQc", "2h3h4s", 55, nullptr},
        {"AhAd", "KdQc", "2h3h4s", 55, nullptr},
    };
    const auto rules = ic::getNoRainbowStringCompositeRules();
    for (const Example& e : examples) {
        const int rule =
            ic::findRuleIdxForHandsAndBoardNoRainbow(cards(e.hand1), cards(e.hand2), cards(e.flop));
        EXPECT_EQ(rule, e.rule) << e.hand1 << " " << e.hand2 << " " << e.flop;
        // The expectation above does not stop the test, so a result of -1 must be kept from
        // indexing the list.
        if (e.name && rule >= 0) {
            EXPECT_EQ(rules[rule].name, e.name);
        }
    }
}

// Flops of three suits. Here the class depends on the rank of the flop card that shares a hand's
// suit: on 9h6d3s hearts are the high suit, diamonds the middle and spades the low one, so AhKh
// against QdJd is high and middle, class 17.
TEST(SuitRelationLookups, RainbowWorkedExamples) {
    const Example examples[] = {
        {"AhKh", "QdJd", "9h6d3s", 17, "A-sui-BDFD-B-sui-A-BDFDhighBoardSuit-B-midBoardSuit"},
        {"AsKs", "QdJd", "9h6d3s", 15, "A-sui-BDFD-B-sui-A-BDFDlowBoardSuit-B-midBoardSuit"},
        {"AcKc", "QdJd", "9h6d3s", 23, "A-sui-NOBDFD-B-sui-BDFD-BDFDmidBoardSuit"},
        {"AdKh", "QsJc", "9h6d3s", 36, "A-off-B-off"},
        // Paired flop: high card 7d, middle 7h, low 2s.
        {"AhKh", "QsJs", "7h7d2s", 19, "A-sui-BDFD-B-sui-A-BDFDmidBoardSuit-B-lowBoardSuit"},
        {"AdKd", "QsJs", "7h7d2s", 20, "A-sui-BDFD-B-sui-A-BDFDhighBoardSuit-B-lowBoardSuit"},
        {"AhKh", "QsJd", "9h6d3s", 2, nullptr},
        {"AhKh", "QhJd", "9h6d3s", 5, nullptr},
        {"AhKh", "QdJh", "9h6d3s", 8, nullptr},
        {"AhKh", "QcJc", "9h6d3s", 11, nullptr},
        {"AhKh", "QhJh", "9h6d3s", 14, nullptr},
        {"AcKc", "QsJd", "9h6d3s", 21, nullptr},
        {"AcKc", "QcJc", "9h6d3s", 25, nullptr},
        {"AsKd", "QsJs", "9h6d3s", 29, nullptr},
        {"AdKs", "QsJs", "9h6d3s", 30, nullptr},
        {"AsKd", "QcJc", "9h6d3s", 35, nullptr},
        // Trips: high 7d, middle 7h, low 7s.
        {"AhKh", "QcJd", "7h7d7s", 1, nullptr},
        {"AsKs", "QcJd", "7h7d7s", 0, "A-sui-BDFD-B-off-noSuitOfA-BDFDlowestBoardSuit"},
        // Pairs take the entry of the higher card.
        {"AhKh", "QhQd", "9h6d3s", 5, nullptr},
        {"AdAs", "QsJs", "9h6d3s", 29, nullptr},
    };
    const auto rules = ic::getRainbowStringCompositeRules();
    for (const Example& e : examples) {
        const int rule =
            ic::findRuleIdxForHandsAndBoardRainbow(cards(e.hand1), cards(e.hand2), cards(e.flop));
        EXPECT_EQ(rule, e.rule) << e.hand1 << " " << e.hand2 << " " << e.flop;
        if (e.name && rule >= 0) {
            EXPECT_EQ(rules[rule].name, e.name);
        }
    }
}

// An empty hand and a hand of three suits give -1 on either side.
TEST(SuitRelationLookups, HandsWithoutCardsOrWithThreeSuitsHaveNoClass) {
    const std::uint64_t threeSuits = cards("AhKdQs");
    const struct {
        std::uint64_t hand1, hand2, flop;
    } inputs[] = {
        {0, cards("QsJs"), cards("9h6d3s")},
        {cards("AhKd"), 0, cards("2h3h4d")},
        {threeSuits, cards("2c3c"), cards("9h6d3s")},
        {cards("2c3c"), threeSuits, cards("9h9d3h")},
    };
    // Each input goes to both lookups whatever its flop, so the answer -1 must not depend on
    // calling the one that fits the flop.
    for (const auto& in : inputs) {
        EXPECT_EQ(ic::findRuleIdxForHandsAndBoardNoRainbow(in.hand1, in.hand2, in.flop), -1);
        EXPECT_EQ(ic::findRuleIdxForHandsAndBoardRainbow(in.hand1, in.hand2, in.flop), -1);
    }
}

// Every ordered pair of card-disjoint hands on flops of each kind.
TEST(SuitRelationLookups, ValueRangesOnEveryHandPair) {
    // Two suits, one suit and paired flops, each with a suit that occurs at least twice.
    const char* repeatedFlops[] = {"2h3h4d", "9c6c3s", "2h5h9h", "7h7d2h", "KsKc5c"};
    // Three different suits each, including a paired flop and trips.
    const char* rainbowFlops[] = {"9h6d3s", "7h7d2s", "7h7d7s", "Kh9d4c", "Ah7c2d"};
    std::vector<std::uint64_t> allHands;
    // All 52 * 51 / 2 = 1326 hands of two cards.
    for (int i = 0; i < 52; ++i)
        for (int j = i + 1; j < 52; ++j) allHands.push_back((1ULL << i) | (1ULL << j));

    std::set<int> repeatedValues, rainbowValues;
    // The loop runs over pointers to the two arrays. They need the same length, because the array
    // length is part of the pointer type and the list must have a single type.
    for (const auto* flops : {&repeatedFlops, &rainbowFlops}) {
        const bool rainbow = flops == &rainbowFlops;
        for (const char* flopText : *flops) {
            const std::uint64_t flop = cards(flopText);
            std::vector<std::uint64_t> hands;
            // Three flop cards leave 49, so 49 * 48 / 2 = 1176 hands remain.
            for (std::uint64_t h : allHands)
                if (!(h & flop)) hands.push_back(h);
            // Marks the classes met on this flop; marking a slot is cheaper than a set insertion
            // for each of the many pairs.
            std::vector<char> seen(64, 0);
            for (std::uint64_t a : hands)
                for (std::uint64_t b : hands) {
                    // Hands that share a card cannot be dealt together. This also skips a hand
                    // paired with itself.
                    if (a & b) continue;
                    const int rule = rainbow ? ic::findRuleIdxForHandsAndBoardRainbow(a, b, flop)
                                             : ic::findRuleIdxForHandsAndBoardNoRainbow(a, b, flop);
                    // Has to stop the test, since a negative class would index outside the vector
                    // below.
                    ASSERT_GE(rule, 0)
                        << ic::getCardString(a) << " " << ic::getCardString(b) << " " << flopText;
                    seen[rule] = 1;
                }
            for (int v = 0; v < 64; ++v)
                if (seen[v]) (rainbow ? rainbowValues : repeatedValues).insert(v);
        }
    }
    // Classes 16 to 25 and 32 to 35 are left out: those rules repeat the conditions of earlier
    // ones (6 to 15 and 9 to 12), so a first match never gets to them. That leaves 58 - 14 = 44
    // values.
    std::set<int> expectedRepeated;
    for (int v = 0; v <= 57; ++v)
        if (!(v >= 16 && v <= 25) && !(v >= 32 && v <= 35)) expectedRepeated.insert(v);
    // Comparing whole sets works both ways: no other value may appear, and each expected one must
    // be reached by some pair.
    EXPECT_EQ(repeatedValues, expectedRepeated);
    // The rainbow list has no repeats, so all 37 values have to occur.
    std::set<int> expectedRainbow;
    for (int v = 0; v <= 36; ++v) expectedRainbow.insert(v);
    EXPECT_EQ(rainbowValues, expectedRainbow);
}
