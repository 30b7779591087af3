/*
 * Checks random picking of a hand from a weighted range. One helper writes groups of text and
 * weight into a single range, and the tests then draw from it many times, since one draw proves
 * little.
 */
#include <gtest/gtest.h>

#include <map>

#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"

using namespace backend::range;

namespace {
HandRange rangeOf(const std::vector<std::pair<std::string, int>>& groups) {
    HandRange range;
    HandRangeStringManipulator manipulator(range);
    for (const auto& [text, weight] : groups)
        manipulator.SetRangeByUserStringForWeight(text, weight);
    return range;
}
}  // namespace

TEST(PickRandomHand, EmptyAndSingleHandRanges) {
    EXPECT_EQ(HandRangeWeightedStringsAccessor(HandRange()).PickRandomHand(), "");
    // A hand held at weight 0 must not be picked, so the result equals that of an empty range.
    EXPECT_EQ(HandRangeWeightedStringsAccessor(rangeOf({{"AA", 0}})).PickRandomHand(), "");
    const HandRange single = rangeOf({{"AhKd", 1000}});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(HandRangeWeightedStringsAccessor(single).PickRandomHand(), "KdAh");
}

TEST(PickRandomHand, HandsComeUpInProportionToTheirWeight) {
    const HandRange range = rangeOf({{"AA", 1000}, {"KK", 500}});
    std::map<char, int> byRank;
    std::map<std::string, int> byHand;
    for (int i = 0; i < 6000; ++i) {
        const std::string hand = HandRangeWeightedStringsAccessor(range).PickRandomHand();
        ASSERT_EQ(hand.size(), 4u);
        ASSERT_EQ(hand[0], hand[2]);
        ++byRank[hand[0]];
        ++byHand[hand];
    }
    // Both pairs have six combinations, so weights 1000 and 500 should give about 4000 and 2000
    // draws, a ratio of 2.
    EXPECT_NEAR(static_cast<double>(byRank['A']) / byRank['K'], 2.0, 0.25);
    EXPECT_EQ(byHand.size(), 12u);  // every combination of both pairs comes up
}
