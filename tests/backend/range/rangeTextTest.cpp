/*
 * Pins how hand ranges are turned into text and back, in a short user notation such as QQ+ and in
 * a technical notation that lists each class, such as QQ,KK,AA. The syntax tests call the string
 * operations directly. The text tests write a range through a temporary manipulator and read it
 * back through an accessor, so what they compare is the state left in the range. Weights are held
 * in thousandths and written as percentages with one decimal, so 333 appears as 33.3.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/rangeStringOperations.h"
#include "backend/range/rangeTestHelpers.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;
using rangetest::expectRuntimeError;
using rangetest::hand;
using rangetest::userText;
namespace ops = backend::range::rangeStringOperations;

struct TextCase {
    std::string input;
    std::string expected;
};

std::string technicalText(const HandRange& range) {
    return HandRangeStringAccessor(range).GetTechnicalString();
}

// The range is taken by value, so the manipulator writes into this copy and the caller's range
// keeps its contents. Text that yields nothing readable gives back the range passed in, by default
// an empty one.
HandRange fromUser(const std::string& text, HandRange range = HandRange()) {
    HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// ----- Syntax conversions -----

TEST(RangeSyntaxTest, TechnicalToUserCompression) {
    // A run that reaches the top of its kind is written with a plus, and a run that stops below it
    // as low-high: KQs,KJs,KTs gives KTs+ because KQs is the highest K-high suited class, while
    // KJs,KTs,K9s gives K9s-KJs. A gap ends a run, so A9s stays apart from AJs+ when ATs is
    // absent. AKs with AKo is not merged into AK.
    const std::vector<TextCase> cases = {
        {"AA,KK,QQ", "QQ+"},
        {"KK,QQ,JJ", "JJ-KK"},
        {"AKs,AQs,AJs", "AJs+"},
        {"KQs,KJs,KTs", "KTs+"},
        {"KJs,KTs,K9s", "K9s-KJs"},
        {"AKs,AKo", "AKs,AKo"},
        {"TT", "TT"},
        {"AA", "AA"},
        {"KK,AKo,AKs,AA", "KK+,AKs,AKo"},
        {"KQo,KJo,KTo,K9o", "K9o+"},
        {"AdKh,AhKd,AsKc", "AhKd,AsKc,AdKh"},
        {"AK,QQ,KQs", "QQ,AK,KQs"},
        {"22,33,55,66,AKs,AQs,AJs,A9s,AKo", "55-66,22-33,AJs+,A9s,AKo"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ops::getUserStringFromTechnicalString(c.input), c.expected);
    }
}

TEST(RangeSyntaxTest, UserToTechnicalExpansion) {
    // Expansion runs from low to high, and a plus on the top class gives just that class. The
    // output need not follow the input order: QQ+,AKs puts AKs first. Wildcards leave out a card
    // paired with itself, so AxAh gives three hands, not four. The higher card is written first,
    // which turns the ace case of KdXh into AhKd.
    const std::vector<TextCase> cases = {
        {"77-TT", "77,88,99,TT"},
        {"ATs+", "ATs,AJs,AQs,AKs"},
        {"QQ+", "QQ,KK,AA"},
        {"AA+", "AA"},
        {"QQ+,AKs", "AKs,QQ,KK,AA"},
        {"K8s-KTs", "K8s,K9s,KTs"},
        {"K8o-KTo", "K8o,K9o,KTo"},
        {"AKs+", "AKs"},
        {"AxAh", "AdAh,AhAc,AhAs"},
        {"KdXh", "Kd2h,Kd3h,Kd4h,Kd5h,Kd6h,Kd7h,Kd8h,Kd9h,KdTh,KdJh,KdQh,KdKh,AhKd"},
        {"AhKd,,QQ", "AhKd,QQ"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ops::getTechnicalStringFromUserString(c.input), c.expected);
    }
    const std::string axkx = ops::getTechnicalStringFromUserString("AxKx");
    // Five hands of four characters and the four commas between them make 24 characters.
    EXPECT_EQ(axkx.substr(0, 24), "AdKd,AdKh,AdKc,AdKs,AhKd");
    // Four suits for each card give 16 hands. Each takes five characters with its comma, and the
    // last has no comma, so the length is 79.
    EXPECT_EQ(axkx.size(), 16u * 5 - 1);
    // Every wildcard combination of two wildcard ranks and suits: all 1326 hands once each.
    const std::string all = ops::getTechnicalStringFromUserString("XxXx");
    // The set collapses repeated hands while count keeps each token, so the two numbers together
    // show full coverage and the exact repetition: 52 * 51 = 2652 ordered pairs of cards, half of
    // them distinct hands.
    std::set<unsigned long long> hands;
    std::size_t count = 0;
    // The step of 5 is one hand plus its comma. After the last hand it lands one past the end of
    // the text, which ends the loop.
    for (std::size_t i = 0; i < all.size(); i += 5, ++count) hands.insert(hand(all.substr(i, 4)));
    EXPECT_EQ(hands.size(), 1326u);
    EXPECT_EQ(count, 2652u);  // each hand from both orders of the wildcards
}

TEST(RangeSyntaxTest, MalformedUserFormsThrow) {
    // These forms use the right kind of characters in the wrong shape: the high end of a span
    // first, a missing card, a dash without an end, the lower card in front, or a rank that does
    // not exist.
    for (const std::string text : {"TT-77", "KTs-K8s", "A+", "+", "77-T", "AK-", "KAs+", "1K+"}) {
        SCOPED_TRACE(text);
        expectRuntimeError([&] { ops::getTechnicalStringFromUserString(text); },
                           "Invalid value description.");
    }
    // One bad token fails the whole conversion, even after a valid one.
    expectRuntimeError([] { ops::getUserStringFromTechnicalString("AK,1Ks"); },
                       "Invalid value description.");
}

TEST(RangeSyntaxTest, ExplodeTechnicalHands) {
    // Offsuit means four suits for the first card and three for the second, hence 12 hands. The
    // suits run d, h, s, c here, whereas the wildcard expansion above runs d, h, c, s.
    const std::string ako = ops::explodeTechnicalHands("AKo");
    EXPECT_EQ(ako.size(), 12u * 5 - 1);
    EXPECT_EQ(ako.substr(0, 19), "AdKh,AdKs,AdKc,AhKd");
    // Without a suffix the class covers both kinds: 4 suited and 12 offsuit hands.
    const std::string ak = ops::explodeTechnicalHands("AK");
    EXPECT_EQ(ak.size(), 16u * 5 - 1);
    EXPECT_EQ(ak.substr(0, 4), "AdKd");
    EXPECT_EQ(ops::explodeTechnicalHands("AdKh"), "AdKh");
    EXPECT_EQ(ops::explodeTechnicalHands("AKs,QQ"),
              "AdKd,AhKh,AsKs,AcKc,QdQh,QdQs,QdQc,QhQs,QhQc,QsQc");
    EXPECT_EQ(ops::explodeTechnicalHands(""), "");
    // Tokens that are not technical hands explode to nothing instead of throwing, so a caller gets
    // no sign that they were dropped.
    EXPECT_EQ(ops::explodeTechnicalHands("AKx,Q,77-TT"), "");

    // Every class of the full range explodes to its combinations: 1326 distinct hands.
    const std::string full = ops::explodeTechnicalHands(
        HandRangeStringAccessor(HandRange::CreateRandomRange()).GetTechnicalString());
    // The total comes from 13 pairs with 6 hands, 78 suited classes with 4 and 78 offsuit classes
    // with 12: 78 + 312 + 936 = 1326.
    std::set<unsigned long long> hands;
    for (std::size_t i = 0; i < full.size(); i += 5) hands.insert(hand(full.substr(i, 4)));
    EXPECT_EQ(hands.size(), 1326u);
}

TEST(RangeSyntaxTest, TokenOrdersRanksAndSuits) {
    std::vector<std::string> tokens = {"AQo", "AKo", "AdKh", "AQs", "KK", "AK", "AKs", "AA", "QQ+"};
    // Pairs come first, then classes by rank, and explicit hands last. Within the same ranks the
    // order is no suffix, s, o.
    ops::sortHands(tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"AA", "KK", "QQ+", "AK", "AKs", "AKo", "AQs", "AQo",
                                                "AdKh"}));
    // Here the suffix outweighs the ranks, so AQs moves ahead of AKo. The rest of the list keeps
    // its place.
    ops::sortHandsBySuitsFirst(tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"AA", "KK", "QQ+", "AK", "AKs", "AQs", "AKo", "AQo",
                                                "AdKh"}));
    // The comparison returns true when its first argument belongs earlier in the list.
    EXPECT_TRUE(ops::compareHandTokens("AKs", "AKo"));
    EXPECT_FALSE(ops::compareHandTokens("AKo", "AKs"));
    EXPECT_TRUE(ops::compareHandTokens("22", "AK"));
    EXPECT_TRUE(ops::compareHandTokens("AhQd", "KdXh"));
    EXPECT_TRUE(ops::compareHandTokensSuitsFirst("32s", "AKo"));
    std::vector<std::string> bad = {"AK", "1K"};
    expectRuntimeError([&] { ops::sortHands(bad); }, "Invalid value description.");

    // A rank without a neighbour yields the null character, so callers must test for it before
    // using the result as a rank.
    EXPECT_EQ(ops::getNextValue('A'), 0);
    EXPECT_EQ(ops::getPreviousValue('2'), 0);
    EXPECT_EQ(ops::getNextValue('T'), 'J');
    EXPECT_EQ(ops::getPreviousValue('T'), '9');
    EXPECT_TRUE(ops::isHigherValueThan('A', 'K'));
    // The rank wildcard sorts below the lowest real rank, just as the suit wildcard x sorts below
    // d.
    EXPECT_TRUE(ops::isLowerValueThan('X', '2'));
    EXPECT_FALSE(ops::isHigherValueThan('T', 'T'));
    // Suits rise from h through s to c. Equal suits are neither higher nor lower, which keeps the
    // comparison strict.
    EXPECT_TRUE(ops::isHigherSuitThan('c', 's'));
    EXPECT_TRUE(ops::isHigherSuitThan('d', 'x'));
    EXPECT_FALSE(ops::isHigherSuitThan('h', 'h'));
    EXPECT_FALSE(ops::isLowerSuitThan('h', 'h'));
    EXPECT_TRUE(ops::isLowerSuitThan('h', 's'));
    expectRuntimeError([] { ops::getNextValue('1'); }, "Invalid value description.");
}

TEST(RangeSyntaxTest, CharacterPredicates) {
    // The name is kept beside the function pointer so that a failure message can tell which
    // predicate was wrong.
    struct Predicate {
        const char* name;
        bool (*test)(char);
        // The complete set of accepted characters: a character outside it must be rejected.
        std::string accepted;
    };
    const std::vector<Predicate> predicates = {
        {"CardCaseSensitive", ops::isValidCardCaseSensitive, "23456789TJQKA"},
        {"CardCaseSensitiveOrWildcard", ops::isValidCardCaseSensitiveOrWildcard, "23456789TJQKAX"},
        {"CardCaseInsensitive", ops::isValidCardCaseInsensitive, "23456789TJQKAtjqka"},
        {"CardCaseInsensitiveOrWildcard", ops::isValidCardCaseInsensitiveOrWildcard,
         "23456789TJQKAtjqkaXx"},
        {"SuitClassCaseSensitive", ops::isValidSuitClassCaseSensitive, "os"},
        {"SuitClassCaseInsensitive", ops::isValidSuitClassCaseInsensitive, "osOS"},
        {"SuitCaseSensitive", ops::isValidSuitCaseSensitive, "cdhs"},
        {"SuitCaseInsensitive", ops::isValidSuitCaseInsensitive, "cdhsCDHS"},
        {"SuitCaseSensitiveOrWildcard", ops::isValidSuitCaseSensitiveOrWildcard, "cdhsx"},
        {"SuitCaseInsensitiveOrWildcard", ops::isValidSuitCaseInsensitiveOrWildcard, "cdhsxCDHSX"},
    };
    for (const auto& p : predicates) {
        // The counter is an int because a signed char cannot reach 128 and the loop would not end.
        // Going through all 256 values also covers negative characters, which a table lookup could
        // mishandle.
        for (int c = -128; c < 128; ++c) {
            const char ch = static_cast<char>(c);
            const bool expected = ch != '\0' && p.accepted.find(ch) != std::string::npos;
            ASSERT_EQ(p.test(ch), expected) << p.name << " " << c;
        }
    }
}

// ----- Whole ranges as text -----

TEST(RangeTextTest, WritingRanges) {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByTechnicalString("AA,KK,QQ,AKs");
    EXPECT_EQ(userText(range), "QQ+,AKs");
    // Technical text follows ascending class index, not strength: QQ, then KK at 154, AKs at 167
    // and AA at 168. A single group at full weight is written without tags.
    EXPECT_EQ(technicalText(range), "QQ,KK,AKs,AA");
    EXPECT_EQ(userText(HandRange()), "");
    EXPECT_EQ(technicalText(HandRange()), "");

    HandRange weighted;
    HandRangeStringManipulator(weighted).SetRangeByTechnicalString(
        "[100.0]AA[/100.0][50.0]KK[/50.0]");
    EXPECT_EQ(userText(weighted), "[100.0]AA[/100.0][50.0]KK[/50.0]");

    HandRange third;
    // The four bits set in the mask are the four suited combinations, so the text can name the
    // whole class instead of single hands.
    third.AddSuits(167, 0x8421, 333);
    EXPECT_EQ(userText(third), "[33.3]AKs[/33.3]");
    // One decimal of a percentage is exactly one thousandth, so writing and reading again loses
    // nothing.
    const HandRange back = fromUser(userText(third));
    EXPECT_EQ(back.GetWeightOfHand(hand("AhKh")), 333);

    HandRange small;
    small.AddSuits(168, 0x08CE, 5);
    small.AddSuits(14 * 11, 0x08CE, 1000);
    // Groups are written from the heaviest to the lightest. Runs are formed within a group, so KK
    // and AA at different weights do not become KK+.
    EXPECT_EQ(userText(small), "[100.0]KK[/100.0][0.5]AA[/0.5]");
    EXPECT_EQ(technicalText(small), "[100.0]KK[/100.0][0.5]AA[/0.5]");

    HandRange classes;
    HandRangeStringManipulator(classes).SetRangeByUserString("AA,KK,AKs,AKo");
    // The weight argument selects one group, whose hands come back without tags. A weight with no
    // group gives an empty string, as 500 does below.
    EXPECT_EQ(HandRangeStringAccessor(classes).GetTechnicalStringForWeight(1000), "KK,AKo,AKs,AA");
    EXPECT_EQ(HandRangeStringAccessor(classes).GetUserStringForWeight(1000), "KK+,AKs,AKo");
    EXPECT_EQ(HandRangeStringAccessor(classes).GetUserStringForWeight(500), "");
}

TEST(RangeTextTest, ReadingWeightedText) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Text outside tags counts as full weight. Weights are rounded to thousandths, so 33.35
    // becomes 33.4 and 100.04 becomes 100.0, and groups equal after rounding are joined. A hand
    // named in two groups ends up in one: KK at 50 moves to 100 when qq+ follows. Lower case is
    // accepted.
    const std::vector<Case> cases = {
        {"[50]AA[/50]KK", "[100.0]KK[/100.0][50.0]AA[/50.0]"},
        {"[50]AA[/50][50.0]KK[/50.0]", "[50.0]KK+[/50.0]"},
        {"[25]AA[/25][75]AA[/75]", "[75.0]AA[/75.0]"},
        {"[50]aks,KK[/50][100]qq+[/100]", "[100.0]QQ+[/100.0][50.0]AKs[/50.0]"},
        {"[33.3]AKs[/33.3]", "[33.3]AKs[/33.3]"},
        {"[33.35]AKs[/33.35]", "[33.4]AKs[/33.4]"},
        {"[0.04]AKs[/0.04]KK", "[100.0]KK[/100.0][0.0]AKs[/0.0]"},
        // A text that gives no hand a weight above 0 reads as nothing: the range stays (empty).
        {"[0.04]AKs[/0.04]", ""},
        {"[100.04]AKs[/100.04]", "AKs"},
        {"  [50]AA[/50]", "[50.0]AA[/50.0]"},
        {"QQ+", "QQ+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const HandRange range = fromUser(c.text);
        EXPECT_EQ(userText(range), c.expected);
    }
    // A weight of 0 alone does not tell whether the hand is held at 0 or not held, so the next
    // checks ask whether the group exists.
    EXPECT_EQ(fromUser("[0.04]AKs[/0.04]KK").GetWeightOfHand(hand("AhKh")), 0);
    EXPECT_TRUE(fromUser("[0.04]AKs[/0.04]KK").WeightGroupExisting(0));
    EXPECT_FALSE(fromUser("[0.04]AKs[/0.04]").WeightGroupExisting(0));

    // Groups the text does not name are emptied; QQ+ alone removes the other groups.
    HandRange range = fromUser("[100.0]AA[/100.0][75.0]KK[/75.0][50.0]QQ[/50.0]");
    // Three groups must be present first, or the later check that one remains would prove nothing.
    ASSERT_EQ(range.GetUsedWeights().size(), 3u);
    HandRangeStringManipulator(range).SetRangeByUserString("QQ+");
    EXPECT_EQ(range.GetUsedWeights(), std::vector<int>{1000});
    EXPECT_EQ(userText(range), "QQ+");
}

TEST(RangeTextTest, WeightedTextWithoutGroupsChangesNothing) {
    // Technical text without a readable group leaves the range as it was; user text is read for
    // what it holds, the rest left out, and leaves the range as it was when nothing of it can be
    // read (user "" below).
    struct Case {
        std::string text;
        std::string user;
    };
    const HandRange original = fromUser("[50.0]AKs[/50.0]QQ+");
    // The limit applies after rounding: 100.1 becomes 1001 thousandths and is refused, while
    // 100.04 in the test above still passes as 1000. An opening tag needs a closing tag with the
    // same number.
    const std::vector<Case> cases = {
        {"[50]AA[/5]", ""},
        {"[50]AA", ""},
        {"[", ""},
        {"[]", ""},
        {"[/50]AA[50]", ""},
        {"[1000.0]AA[/1000.0]", ""},
        {"[999]AA[/999]", ""},
        {"[100.1]AA[/100.1]", ""},
        {"[50]AA,ZZ[/50]", "[50.0]AA[/50.0]"},
        {"[1234]AA[/1234]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HandRange range = original;
        HandRangeStringManipulator(range).SetRangeByTechnicalString(c.text);
        // The same range goes on to the user reader, which is sound because this check shows that
        // the technical reader left it equal to the original.
        EXPECT_TRUE(range.compare(original));
        HandRangeStringManipulator(range).SetRangeByUserString(c.text);
        EXPECT_EQ(userText(range), c.user.empty() ? userText(original) : c.user);
    }
    // A group above 100 % is dropped; the readable groups are still read.
    const HandRange mixed = fromUser("[150]AA[/150][50]KK[/50]");
    EXPECT_EQ(userText(mixed), "[50.0]KK[/50.0]");
}

TEST(RangeTextTest, AddingText) {
    // The steps build on each other, so changing one shifts the expected text of those after it.
    HandRange range = fromUser("AA");
    HandRangeStringManipulator(range).AddRangeByUserString("AKs");
    EXPECT_EQ(userText(range), "AA,AKs");
    HandRangeStringManipulator(range).AddRangeByUserString("[50]KK[/50]");
    EXPECT_EQ(userText(range), "[100.0]AA,AKs[/100.0][50.0]KK[/50.0]");
    // The later text decides the weight, even when it is lower: AA leaves the 100 group for the 50
    // group, where it joins KK as KK+.
    HandRangeStringManipulator(range).AddRangeByTechnicalString("[50.0]AA[/50.0]");
    EXPECT_EQ(userText(range), "[100.0]AKs[/100.0][50.0]KK+[/50.0]");

    // Adding empty text changes nothing.
    const HandRange before = range;
    HandRangeStringManipulator(range).AddRangeByTechnicalStringForWeight("", 1000);
    HandRangeStringManipulator(range).AddRangeByUserStringForWeight("", 500);
    HandRangeStringManipulator(range).AddRangeByUserString("");
    HandRangeStringManipulator(range).AddRangeByTechnicalString("");
    // Adding user text drops unreadable tokens without throwing.
    HandRangeStringManipulator(range).AddRangeByUserString("bad,,");
    EXPECT_TRUE(range.compare(before));
    // Setting a group from empty text empties it.
    HandRangeStringManipulator(range).SetRangeByTechnicalStringForWeight("", 500);
    EXPECT_EQ(userText(range), "AKs");
    // Setting by weight replaces just the group named, here 250 thousandths, so AKs at full weight
    // stays. Setting a whole range from text would empty it.
    HandRangeStringManipulator(range).SetRangeByUserStringForWeight("qq+", 250);
    EXPECT_EQ(userText(range), "[100.0]AKs[/100.0][25.0]QQ+[/25.0]");
}

TEST(RangeTextTest, TechnicalReadersRejectMalformedText) {
    const HandRange original = fromUser("[50.0]AKs[/50.0]QQ+");
    // The technical notation is strict: user forms such as QQ+, wildcards, lower case and spaces
    // are errors here. In the tagged cases a readable first group does not excuse a bad token
    // later on.
    const std::vector<std::string> malformed = {"AXs",
                                                "1K",
                                                "AAs",
                                                "AAo",
                                                "QQ+",
                                                "AK+",
                                                "AKx",
                                                "AdKx",
                                                "AhAh",
                                                "ak",
                                                " AK",
                                                "AK ,QQ",
                                                "Ad1h",
                                                "XX",
                                                "[50]AA[/50][100]1K[/100]",
                                                "[50]AA,QQ+[/50]",
                                                "[50]AA, KK[/50]"};
    for (const auto& text : malformed) {
        SCOPED_TRACE(text);
        // A fresh copy for each text keeps one case from affecting the next.
        HandRange range = original;
        expectRuntimeError(
            [&] { HandRangeStringManipulator(range).SetRangeByTechnicalString(text); },
            "Invalid value description.");
        // A throw must leave the range as it was. For the text with AA at 50 and 1K at 100, this
        // means that AA may not have been written before 1K is rejected.
        EXPECT_TRUE(range.compare(original));
        expectRuntimeError(
            [&] { HandRangeStringManipulator(range).AddRangeByTechnicalString(text); },
            "Invalid value description.");
        EXPECT_TRUE(range.compare(original));
    }
    HandRange range = original;
    expectRuntimeError(
        [&] {
            HandRangeStringManipulator(range).insertRangeByUserStringForWeight("TT-77", true, 1000);
        },
        "Invalid value description.");
    EXPECT_TRUE(range.compare(original));

    // Tokens of unsupported length stand for nothing; explicit hands may name the lower card
    // first; a pair token may carry the pair letter.
    HandRange lenient;
    // Of these tokens 77-TT, the empty one and JJJJJ are skipped. KdAh is stored as AhKd, AhAd as
    // AdAh, and QQp as QQ.
    HandRangeStringManipulator(lenient).SetRangeByTechnicalString("77-TT,KdAh,AhAd,QQp,,JJJJJ");
    EXPECT_EQ(technicalText(lenient), "QQ,AhKd,AdAh");
    // With false as the second argument the hands already held stay, and the new span is added to
    // them.
    HandRangeStringManipulator(lenient).insertRangeByUserStringForWeight("K8s-KTs", false, 1000);
    EXPECT_EQ(userText(lenient), "QQ,K8s-KTs,AhKd,AdAh");
}

TEST(RangeTextTest, RandomHandOfFullWeightGroup) {
    // The exception is caught by hand because the exact message is checked. Without a throw,
    // ADD_FAILURE marks the test as failed.
    try {
        HandRangeStringAccessor(HandRange()).GetRandomHand();
        ADD_FAILURE() << "expected std::logic_error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "handRange does not contain any hands; GetRandomHands(.) should not be called "
                     "by user in this case");
    }
    // The draw uses the full-weight group, so a range that holds hands at 50 alone counts as empty
    // here.
    EXPECT_THROW(HandRangeStringAccessor(fromUser("[50]AA[/50]")).GetRandomHand(),
                 std::logic_error);
    EXPECT_EQ(HandRangeStringAccessor(fromUser("AhKd")).GetRandomHand(), "AhKd");

    // KK contributes six combinations and AhKd one, so seven hands can be drawn. AA at 50 must not
    // appear.
    const HandRange range = fromUser("[50]AA[/50][100]KK,AhKd[/100]");
    std::set<std::string> seen;
    // Drawing is random, so the count has to be large enough to see each hand. If the seven were
    // equally likely, a given one would be missed with chance (6/7)^500, below 1e-33.
    for (int i = 0; i < 500; ++i) seen.insert(HandRangeStringAccessor(range).GetRandomHand());
    EXPECT_EQ(seen,
              (std::set<std::string>{"KdKh", "KdKs", "KdKc", "KhKs", "KhKc", "KsKc", "AhKd"}));
}

}  // namespace
