// The one reading of range text: every form a user types, what it gives the range and what it
// leaves out, and the weight groups it counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/rangeStringOperations.h"
#include "backend/range/rangeTestHelpers.h"
#include "support/heavyRanges.h"
#include "support/typedRangeForms.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;
namespace ops = backend::range::rangeStringOperations;

HandRange readingRangeOfTechnical(const std::string& technical) {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByTechnicalString(technical);
    return range;
}

HandRange readingRangeOfUser(const std::string& text) {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// Hand by hand: the weight each of the 1326 combinations is held at.
void expectSameWeights(const HandRange& actual, const HandRange& expected) {
    int differing = 0;
    for (const auto hand : rangetest::allHands()) {
        if (actual.GetWeightOfHand(hand) != expected.GetWeightOfHand(hand)) ++differing;
    }
    EXPECT_EQ(differing, 0) << HandRangeStringAccessor(actual).GetUserString() << " instead of "
                            << HandRangeStringAccessor(expected).GetUserString();
}

TEST(RangeTextReadingTest, EveryTypedFormIsReadWhole) {
    for (const testSupport::TypedRangeForm& form : testSupport::typedRangeForms()) {
        SCOPED_TRACE(form.name + ": " + form.typed);
        const HandRange expected = readingRangeOfTechnical(form.technical);
        ASSERT_FALSE(expected.IsEmpty());
        EXPECT_EQ(ops::readRangeText(form.typed).unreadable, form.unreadable);
        const HandRange range = readingRangeOfUser(form.typed);
        expectSameWeights(range, expected);
        // The normalised text and the range's own text read back to the same range, whole.
        std::string normalised = form.typed;
        ops::validateText(normalised);
        expectSameWeights(readingRangeOfUser(normalised), expected);
        EXPECT_TRUE(ops::readRangeText(normalised).unreadable.empty()) << normalised;
        const std::string own = HandRangeStringAccessor(range).GetUserString();
        expectSameWeights(readingRangeOfUser(own), expected);
        EXPECT_TRUE(ops::readRangeText(own).unreadable.empty()) << own;
        // The count of weight groups is never below what the range holds.
        EXPECT_GE(ops::weightGroupsOfRangeText(form.typed),
                  static_cast<std::int64_t>(range.GetUsedWeights().size()));
    }
}

// The count is never below the groups the reading builds, for tags, fractions and their
// mixtures, and never above one for the full weight and one for each other weight given.
TEST(RangeTextReadingTest, WeightGroupCountMatchesTheBuiltRange) {
    const std::string heavy = testSupport::heavyRangeText(7);
    std::string fractions;
    for (const std::string& name : testSupport::heavyRangeClassNames()) {
        if (!fractions.empty()) fractions += ',';
        fractions += name + ":0." + std::to_string(100 + fractions.size() % 800);
    }
    struct Case {
        std::string text;
        std::int64_t groups;
    };
    const std::vector<Case> cases = {
        {"", 1},
        {"QQ+", 1},
        {"AA:0.5,KK:0.5,QQ:1", 2},
        {"[50]AA[/50][50.0]KK[/50.0]", 2},
        {"AA:0.5,[50]KK[/50],QQ:0.25", 3},
        {"[0]AA[/0]KK", 2},
        {"[150]AA[/150]", 1},
        {"AA:x,KK:2", 1},
        {"A A : 0 . 5", 2},
        {heavy, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(ops::weightGroupsOfRangeText(c.text), c.groups);
        EXPECT_LE(static_cast<std::int64_t>(readingRangeOfUser(c.text).GetUsedWeights().size()),
                  c.groups);
    }
    // The fractions form of a heavy range counts every distinct fraction.
    const HandRange fromFractions = readingRangeOfUser(fractions);
    EXPECT_EQ(ops::weightGroupsOfRangeText(fractions),
              static_cast<std::int64_t>(fromFractions.GetUsedWeights().size()));
    EXPECT_GT(ops::weightGroupsOfRangeText(fractions), 150);
}

// Texts of which nothing can be read leave a range as it was, through every setter of range by
// user text, and the reading names what it could not read.
TEST(RangeTextReadingTest, TextsWithNothingReadableChangeNothing) {
    std::vector<testSupport::UnreadableRangeText> cases = testSupport::unreadableRangeTexts();
    cases.push_back({"RND", {"RND"}});
    cases.push_back({"[50]rnd[/50]", {"rnd"}});
    cases.push_back({"AA:x,KK:2", {"AA:x", "KK:2"}});
    const std::vector<std::string> starts = {"QQ", "[50]AKs[/50]QQ"};
    for (const testSupport::UnreadableRangeText& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 40));
        const ops::RangeTextReading reading = ops::readRangeText(c.typed);
        EXPECT_EQ(reading.unreadable, c.unreadable);
        EXPECT_TRUE(reading.readNothing());
        for (const std::string& start : starts) {
            const HandRange before = readingRangeOfUser(start);
            const std::vector<std::function<void(HandRangeStringManipulator&)>> setters = {
                [&](HandRangeStringManipulator& m) { m.SetRangeByUserString(c.typed); },
                [&](HandRangeStringManipulator& m) { m.AddRangeByUserString(c.typed); },
                [&](HandRangeStringManipulator& m) {
                    m.SetRangeByUserStringForWeight(c.typed, 500);
                },
                [&](HandRangeStringManipulator& m) {
                    m.AddRangeByUserStringForWeight(c.typed, 500);
                },
            };
            for (std::size_t i = 0; i < setters.size(); ++i) {
                SCOPED_TRACE("setter " + std::to_string(i) + " on " + start);
                HandRange range = before;
                HandRangeStringManipulator manipulator(range);
                setters[i](manipulator);
                expectSameWeights(range, before);
                EXPECT_EQ(range.GetUsedWeights().size(), before.GetUsedWeights().size());
            }
        }
    }
    // A text that names nothing at all still sets the range: the empty text empties it.
    for (const std::string& empty : {std::string(), std::string(" , "), std::string("[50][/50]")}) {
        HandRange range = readingRangeOfUser("QQ");
        HandRangeStringManipulator(range).SetRangeByUserString(empty);
        EXPECT_TRUE(range.IsEmpty()) << empty;
    }
}

}  // namespace
