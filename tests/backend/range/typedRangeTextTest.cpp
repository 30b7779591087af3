#include <gtest/gtest.h>
#include <pthread.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/preflopOrder.h"
#include "backend/range/rangeStringOperations.h"
#include "backend/range/rangeTestHelpers.h"
#include "support/typedRangeForms.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;
using rangetest::userText;
namespace ops = backend::range::rangeStringOperations;

std::string validated(std::string text) {
    ops::validateText(text);
    return text;
}

// The user's path: the typed text is validated, then set as the whole range.
HandRange typedInto(const std::string& typed, HandRange range = HandRange()) {
    HandRangeStringManipulator(range).SetRangeByUserString(validated(typed));
    return range;
}

std::string percentageOracle(double fromPercent, double toPercent) {
    return testSupport::percentageBandOracle(fromPercent, toPercent);
}

struct Case {
    std::string typed;
    std::string expected;
};

TEST(ValidateTextTest, NormalisedTexts) {
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", "[100][/100]\n"},
        {"aks", "AKs"},
        {"KAs", "AKs"},
        {"AKS", "AKs"},
        {"kAS", "AKs"},
        {"AAs", ""},
        {"ka", "AK"},
        {"77", "77"},
        {"AK, QQ", "AK,QQ"},
        {"QQ,AK", "QQ,AK"},
        {"AK,QQ,bad", "QQ,AK"},
        {" a K s ", "AKs"},
        {"aKo, 22", "22,AKo"},
        {",AA,", "AA"},
        {"AK+", "AKs+,AKo+"},
        {"ka+", "AKs+,AKo+"},
        {"qq+", "QQ+"},
        {"TAs+", "ATs+"},
        {"atS+", "ATs+"},
        {"AAs+", ""},
        {"A+K", ""},
        {"TT-77", "77-TT"},
        {"TT-TT", "TT"},
        {"qq-tt", "TT-QQ"},
        {"kts-k8s", "K8s-KTs"},
        {"kt-k8", "K8s-KTs,K8o-KTo"},
        {"KT-K8", "K8s-KTs,K8o-KTo"},
        {"KTs-K8o", ""},
        {"AK-KQ", ""},
        {"K9s-QJs", ""},
        {"77--TT", "77-TT"},
        {"77s-TTs", ""},
        {"KK-KQ", ""},
        {"AhAh", ""},
        {"AdAD", ""},
        {"AhAH", ""},
        {"KdAh", "AhKd"},
        {"ahkd", "AhKd"},
        {"AcAh", "AhAc"},
        {"AsAd", "AdAs"},
        {"xhKd", "KdXh"},
        {"XhXd", "XdXh"},
        {"rnd", backend::range::kPreflopOrder},
        {"random", backend::range::kPreflopOrder},
        {"rand", backend::range::kPreflopOrder},
        {"RND", ""},
        {"abc%", ""},
        {"-5%", ""},
        {"5%-", ""},
        {"5%-10%-15%", ""},
        {"AA:1,KK:0.5", "[50.0]KK[/50.0][100]AA[/100]\n"},
        {"AA:x,KK", "[100]KK[/100]\n"},
        {"AA:0.575", "[57.5]AA[/57.5][100][/100]\n"},
        {"AA:0.0004", "[0.0]AA[/0.0][100][/100]\n"},
        {"AA:1.0004", "[100]AA[/100]\n"},
        {"AA:5", "[100][/100]\n"},
        {"AA:1.001", "[100][/100]\n"},
        {"AA:-0.1", "[100][/100]\n"},
        {"AA:nan,KK:inf", "[100][/100]\n"},
        {"[50]aks[/50]", "[50]AKs[/50][100][/100]\n"},
        {"[50]AA[/50.0]", "[100][/100]\n"},
        {"[50]aks,KK[/50]qq+", "[50]KK,AKs[/50][100]QQ+[/100]\n"},
        {"[999]AA[/999]", "[100][/100]\n"},
        {"a,[50]AA[/50],,b,[25]KK[/25]c", "[25]KK[/25][50]AA[/50][100][/100]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(validated(c.typed), c.expected);
    }
}

TEST(ValidateTextTest, PercentageSelections) {
    EXPECT_EQ(validated("15%"), percentageOracle(0, 15));
    EXPECT_EQ(validated("10%-25%"), percentageOracle(10, 25));
    EXPECT_EQ(validated("10-25%"), percentageOracle(10, 25));
    EXPECT_EQ(validated("10%-25"), percentageOracle(10, 25));
    EXPECT_EQ(validated("5%"), "AA,KK,QQ,JJ,TT,99,AKs,AKo,AQs,AJs,KQs");
    EXPECT_EQ(typedInto("5%").GetCombinations(), 64.0);
    EXPECT_EQ(typedInto("0-0.4%").GetCombinations(), 0.0);
    EXPECT_EQ(typedInto("100%").GetCombinations(), 1326.0);
    EXPECT_EQ(typedInto("150%").GetCombinations(), 1326.0);
    EXPECT_EQ(typedInto("nan%").GetCombinations(), 0.0);
    EXPECT_EQ(typedInto("1e400%").GetCombinations(), 0.0);
    // Repeated and mixed tokens: duplicates stay, every class once in the range.
    EXPECT_EQ(validated("5%,AA"), "AA,AA,KK,QQ,JJ,TT,99,AKs,AKo,AQs,AJs,KQs");
    EXPECT_EQ(typedInto("5%,5%,AA").GetCombinations(), 64.0);
    // Percentages are read inside tags and outside them (AA at full weight outweighs 50 %).
    EXPECT_EQ(validated("[50]5%[/50]"),
              "[50]AA,KK,QQ,JJ,TT,99,AKs,AKo,AQs,AJs,KQs[/50][100][/100]\n");
    EXPECT_EQ(userText(typedInto("5%,[50]AA[/50]")), "99+,AJs+,KQs,AKo");
    // The result of the normalisation is normalised.
    for (const std::string typed : {"15%", "10-25%", "kt-k8,AK+,qq+,xhKd", "rnd", "5%,AA"}) {
        const std::string once = validated(typed);
        std::string twice = once;
        ops::normalizeHandList(twice);
        EXPECT_EQ(twice, once) << typed;
    }
}

TEST(ValidateTextTest, HandWithWeightLists) {
    std::string text = "AA:1,KK:0.5,QQ";
    ops::transformPIORange(text);
    EXPECT_EQ(text, "[50.0]KK,[/50.0][100.0]AA,QQ,[/100.0]");
    text = "AA:0.575";
    ops::transformPIORange(text);
    EXPECT_EQ(text, "[57.5]AA,[/57.5]");
    text = "AA:7";
    ops::transformPIORange(text);
    EXPECT_EQ(text, "");

    const HandRange range = typedInto("AA:1,KK:0.5,AKs:0.575,QQ");
    EXPECT_EQ(range.GetWeightOfHand(rangetest::hand("AdAh")), 1000);
    EXPECT_EQ(range.GetWeightOfHand(rangetest::hand("KdKh")), 500);
    EXPECT_EQ(range.GetWeightOfHand(rangetest::hand("AhKh")), 575);
    EXPECT_EQ(range.GetWeightOfHand(rangetest::hand("QdQh")), 1000);
    // The list also works when set directly, without the validation step first.
    HandRange direct;
    HandRangeStringManipulator(direct).SetRangeByUserString("AA:1,KK:0.5,AKs:0.575,QQ");
    EXPECT_TRUE(direct.compare(range));
}

TEST(ValidateTextTest, ShortTokenHelpers) {
    for (const std::string t : {"ak", "AKS", "77", "kAo", "AKsXYZ"}) {
        EXPECT_TRUE(ops::isValidThreeCardHandCaseInsensitive(t)) << t;
    }
    for (const std::string t : {"A", "AKx", "XK", "", "A1"}) {
        EXPECT_FALSE(ops::isValidThreeCardHandCaseInsensitive(t)) << t;
    }
    EXPECT_FALSE(ops::isValidThreeCardHandCaseSensitive("ak"));
    EXPECT_FALSE(ops::isValidThreeCardHandCaseSensitive("AKS"));
    EXPECT_TRUE(ops::isValidThreeCardHandCaseSensitive("AKs"));

    struct Correction {
        std::string in;
        bool changed;
        std::string out;
    };
    for (const Correction& c : std::vector<Correction>{{"AK", false, "AK"},
                                                       {"KA", true, "AK"},
                                                       {"aks", true, "AKs"},
                                                       {"KAo", true, "AKo"},
                                                       {"AKS", true, "AKs"}}) {
        std::string token = c.in;
        EXPECT_EQ(ops::correctThreeCardMaxHand(token), c.changed) << c.in;
        EXPECT_EQ(token, c.out) << c.in;
    }

    const auto numbers = ops::calculateRangeNumbersByTechnicalTextRange("AA,AKs,AKo,AdKh");
    EXPECT_EQ(numbers.first, 23u);
    EXPECT_FLOAT_EQ(numbers.second, 23.0f / 1326.0f);
    EXPECT_EQ(ops::calculateRangeNumbersByTechnicalTextRange("").first, 0u);
    EXPECT_EQ(ops::calculateRangeNumbersByTechnicalTextRange("AK,,QQ,AKx").first, 22u);

    EXPECT_TRUE(ops::overlappingCards("AdKh", "QsKh"));
    EXPECT_TRUE(ops::overlappingCards("AdKh", "Kh7c"));
    EXPECT_FALSE(ops::overlappingCards("AdKh", "AhKd"));
    EXPECT_FALSE(ops::overlappingCards("", "AhKd"));
}

TEST(ValidateTextTest, HostileTypedTexts) {
    const HandRange start = typedInto("JJ");
    std::string unicode =
        "\xC3\x84"
        "A,\xE6\x97\xA5\xE6\x9C\xAC,AK,\xF0\x9F\x82\xA1";
    const std::vector<Case> cases = {
        {"", ""},
        {",,,", ""},
        {"TT-77", "77-TT"},
        {"AAs", ""},
        {"K9s-QJs", ""},
        {"[50]AA", ""},  // a tag not closed: the piece is not read
        {"AA[/50]", ""},
        {"[[[[", ""},
        {"[50]", ""},
        {"]]]]", ""},
        {"[999]AA[/999]", ""},  // the group above 100 % is dropped
        {"[100.1]AA[/100.1]KK", "KK"},
        {"AA:5", ""},
        {"AA:0.5:0.5", ""},  // a fraction ends its piece: the piece is not read
        {":::", ""},
        {"[50][/50]", ""},
        {"[50]AA[/50][100]KK", "[50.0]AA[/50.0]"},
        {"[50]AA[/50][50]KK", "[50.0]AA[/50.0]"},
        {"[/50]AA[50]", ""},
        {unicode, "AKs,AKo"},
        {std::string("A\0K,QQ", 6), "QQ"},
        {"AdKh,\t\nQQ\r", "QQ,AdKh"},
        {"1000%", backend::range::rangeStringOperations::getUserStringFromTechnicalString(
                      HandRangeStringAccessor(HandRange::CreateRandomRange())
                          .GetTechnicalStringForWeight(1000))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        HandRange range = start;
        EXPECT_NO_THROW(HandRangeStringManipulator(range).SetRangeByUserString(validated(c.typed)));
        EXPECT_EQ(userText(range), c.expected);
    }
}

// Brute-force count of a range from its hands' weights.
double bruteForceCount(const HandRange& range) {
    double sum = 0.0;
    for (const auto h : rangetest::allHands()) sum += range.GetWeightOfHand(h) / 1000.0;
    return sum;
}

TEST(ValidateTextTest, GarbageNeverRaises) {
    std::mt19937 generator(20240611);
    const std::string alphabet = "AKQJT98765432akqjtsoxdhcXSO+-%,:[]/. 0123456789";
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 1500; ++i) {
        std::string typed;
        const int n = length(generator);
        for (int k = 0; k < n; ++k) typed += alphabet[pick(generator)];
        SCOPED_TRACE(typed);
        HandRange range = typedInto("[50]AKs[/50]QQ+");
        ASSERT_NO_THROW(HandRangeStringManipulator(range).SetRangeByUserString(validated(typed)));
        ASSERT_NO_THROW(HandRangeStringManipulator(range).AddRangeByUserString(typed));
        ASSERT_NO_THROW(
            HandRangeStringManipulator(range).SetRangeByUserStringForWeight(typed, 300));
        ASSERT_NEAR(range.GetCombinations(), bruteForceCount(range), 1e-9);
        for (const int weight : range.GetUsedWeights()) {
            ASSERT_GE(weight, 0);
            ASSERT_LE(weight, 1000);
        }
        // What the range shows reads back to the same range.
        const HandRange again = typedInto(userText(range));
        ASSERT_EQ(userText(again), userText(range));
    }

    // 100 KB of arbitrary bytes.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string garbage;
    for (int k = 0; k < 100 * 1024; ++k) garbage += static_cast<char>(byte(generator));
    for (int k = 0; k < 2000; ++k) garbage[static_cast<std::size_t>(k) * 50] = "[]/,:%-+"[k % 8];
    HandRange range = typedInto("QQ+");
    EXPECT_NO_THROW(HandRangeStringManipulator(range).SetRangeByUserString(validated(garbage)));
    EXPECT_NO_THROW(HandRangeStringManipulator(range).SetRangeByUserString(garbage));
    EXPECT_NO_THROW(HandRangeStringManipulator(range).AddRangeByUserString(garbage));
    EXPECT_NEAR(range.GetCombinations(), bruteForceCount(range), 1e-9);
    // Garbage handed to the stored-form reader is rejected as such.
    EXPECT_THROW(HandRangeStringManipulator(range).SetRangeByTechnicalString("AK,Z1," + garbage),
                 std::runtime_error);
}

// Every explicit hand, written with a blank after each comma.
std::string allExplicitHands() {
    std::string text;
    for (const auto h : rangetest::allHands()) {
        std::string cards = backend::intensiveCalculations::getHandByIndex(h);
        text += cards.substr(2, 2) + cards.substr(0, 2) + ", ";
    }
    return text;
}

struct ThreadResult {
    std::string text;
    double combinations = -1.0;
    std::string validatedText;
};

void* parseOnSmallStack(void* argument) {
    auto* result = static_cast<ThreadResult*>(argument);
    HandRange range;
    std::string text = result->text;
    ops::validateText(text);
    result->validatedText = text;
    HandRangeStringManipulator(range).SetRangeByUserString(text);
    HandRangeStringManipulator(range).AddRangeByUserString(result->text);
    result->combinations = range.GetCombinations();
    return nullptr;
}

TEST(ValidateTextTest, LongTextParsesOnAWorkerSizedStack) {
    const std::string all = allExplicitHands();
    ThreadResult result;
    result.text = "[50]" + all + "[/50][25.5]" + all + "[/25.5]" + all + "[100]" + all + "[/100]";
    ASSERT_GT(result.text.size(), 30000u);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, parseOnSmallStack, &result), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);

    EXPECT_DOUBLE_EQ(result.combinations, 1326.0);
    EXPECT_NE(result.validatedText.find("[50]"), std::string::npos);
}

}  // namespace

namespace {

// What the user is told was not read: the pieces the reading leaves out, the first of them here.
TEST(UnreadablePieceTest, NamesThePiecesTheReadingDrops) {
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {"AKs,QQ+,77-TT", ""},
        {"a K s", ""},
        {"AxKx,XhXs", ""},
        {"10%", ""},
        {"random", ""},
        {"AA:1,KK:0.5", ""},
        {"[50]AA,KK[/50]QQ", ""},
        {"AKs,XYZ,QQ", "XYZ"},
        {"AKs,,,++[[", "++[["},
        {"[50]AA[/5]", "[50]AA[/5]"},
        {"[0]KK[/0]", ""},  // read at 0 % (told apart in zeroWeight)
        {"[150]KK[/150]", "[150]KK[/150]"},
        {"[50]AA,bad[/50]", "bad"},  // the tag is read; only "bad" is left out
        {"AA:x", "AA:x"},
        {"AA:2", "AA:2"},
        {"ZZ:1,KK:0.5", "ZZ:1"},
        {"AhAh", "AhAh"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> unreadable = ops::readRangeText(c.typed).unreadable;
        EXPECT_EQ(unreadable.empty() ? std::string() : unreadable.front(), c.expected) << c.typed;
    }
}

// "random" and its short forms stand for every hand only as the whole text, and a percentage is a
// number and its "%" sign: in any other place such a piece is left out and named. The library, the
// line's normalisation and the weight-group count read each text alike; a text with nothing
// readable changes nothing.
TEST(UnreadablePieceTest, KeywordAndPercentagePiecesReadOneWay) {
    const std::string all = backend::range::kPreflopOrder;
    struct Row {
        std::string typed;
        std::string technical;  // "" when nothing is read: the range stays
        std::vector<std::string> unreadable;
    };
    const std::vector<Row> rows = {
        {"rnd", all, {}},
        {"random", all, {}},
        {"rand", all, {}},
        {" r n d ", all, {}},
        {"RND", "", {"RND"}},
        {"AA,rnd", "AA", {"rnd"}},
        {"rnd,Q", "", {"rnd", "Q"}},
        {"AA,random,KK", "AA,KK", {"random"}},
        {"rand,AKs", "AKs", {"rand"}},
        {"rnd,rnd", "", {"rnd", "rnd"}},
        {"AA:1,rnd:0.5", "AA", {"rnd:0.5"}},
        {"[50]rnd,KK[/50]", "[50.0]KK[/50.0]", {"rnd"}},
        {"5%AKs", "", {"5%AKs"}},
        {"0%jj-44", "", {"0%jj-44"}},
        {"AA,5%AKs", "AA", {"5%AKs"}},
        {"5%%", "", {"5%%"}},
        {"5%-10%x", "", {"5%-10%x"}},
        {"5%", percentageOracle(0, 5), {}},
        {"5.5%", percentageOracle(0, 5.5), {}},
        {"10%-25%", percentageOracle(10, 25), {}},
        {"10%-25", percentageOracle(10, 25), {}},
        {"72o,5%", "72o," + percentageOracle(0, 5), {}},
        {"5%,0%jj-44,rnd", percentageOracle(0, 5), {"0%jj-44", "rnd"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const ops::RangeTextReading reading = ops::readRangeText(row.typed);
        EXPECT_EQ(reading.unreadable, row.unreadable);
        EXPECT_EQ(reading.readNothing(), row.technical.empty());

        // The library, over a range of two groups.
        const HandRange start = typedInto("[50]AKo[/50]QQ");
        HandRange range = start;
        HandRangeStringManipulator(range).SetRangeByUserString(row.typed);
        HandRange expected = start;
        if (!row.technical.empty())
            HandRangeStringManipulator(expected).SetRangeByTechnicalString(row.technical);
        EXPECT_EQ(userText(range), userText(expected));

        // The line's normalisation gives the same range, read whole.
        if (!row.technical.empty()) {
            const std::string normalised = validated(row.typed);
            EXPECT_TRUE(ops::readRangeText(normalised).unreadable.empty()) << normalised;
            EXPECT_EQ(userText(typedInto(row.typed)), userText(expected)) << normalised;
        }
        // The count is never below the groups the reading builds.
        HandRange fresh;
        HandRangeStringManipulator(fresh).SetRangeByUserString(row.typed);
        EXPECT_GE(ops::weightGroupsOfRangeText(row.typed),
                  static_cast<std::int64_t>(fresh.GetUsedWeights().size()));
    }
}

// Oracle: the text of any range reads whole, and a readable text reads as it would without the
// check (typing it in again gives the same range).
TEST(UnreadablePieceTest, EveryRangesOwnTextReadsWhole) {
    for (int i = 0; i < 200; ++i) {
        const HandRange range = HandRange::CreateRandomRange();
        const std::string text = userText(range);
        EXPECT_TRUE(ops::readRangeText(text).unreadable.empty()) << text;
        EXPECT_EQ(userText(typedInto(text)), text);
    }
}

}  // namespace

namespace {

// The range a row of numberRangeTexts gives, over the start range when nothing is read.
HandRange typedRangeTextNumberExpected(const testSupport::NumberRangeText& row,
                                       const HandRange& start) {
    const std::string technical = testSupport::numberRangeTextTechnical(row);
    if (technical.empty()) return start;
    HandRange expected;
    HandRangeStringManipulator(expected).SetRangeByTechnicalString(technical);
    return expected;
}

// The hands whose weights differ between two ranges.
int typedRangeTextDifferingHands(const HandRange& a, const HandRange& b) {
    int differing = 0;
    for (const auto hand : rangetest::allHands()) {
        if (a.GetWeightOfHand(hand) != b.GetWeightOfHand(hand)) ++differing;
    }
    return differing;
}

// Every number of range text is a plain decimal, a band reads either way round, a band of no class
// and a piece with more after its fraction are named; a text with nothing else readable leaves the
// range as it was. Through the library (setting and adding), the reading and its weight-group
// count.
TEST(RangeTextNumbersTest, EveryNumberIsAPlainDecimal) {
    const HandRange start = typedInto("[50]AKs[/50]QQ+");
    for (const testSupport::NumberRangeText& row : testSupport::numberRangeTexts()) {
        SCOPED_TRACE(row.typed);
        const ops::RangeTextReading reading = ops::readRangeText(row.typed);
        std::vector<std::string> named = reading.unreadable;
        named.insert(named.end(), reading.zeroWeight.begin(), reading.zeroWeight.end());
        EXPECT_EQ(named, row.named);
        const bool readsNothing = row.technical.empty() && row.bandTo < 0;
        EXPECT_EQ(reading.readNothing(), readsNothing);

        HandRange range = start;
        HandRangeStringManipulator(range).SetRangeByUserString(row.typed);
        EXPECT_EQ(typedRangeTextDifferingHands(range, typedRangeTextNumberExpected(row, start)), 0)
            << userText(range);
        if (readsNothing) {
            EXPECT_TRUE(range.compare(start)) << userText(range);
            HandRange added = start;
            HandRangeStringManipulator(added).AddRangeByUserString(row.typed);
            EXPECT_TRUE(added.compare(start)) << userText(added);
            HandRange group = start;
            HandRangeStringManipulator(group).SetRangeByUserStringForWeight(row.typed, 300);
            EXPECT_TRUE(group.compare(start)) << userText(group);
        }
        HandRange fresh;
        HandRangeStringManipulator(fresh).SetRangeByUserString(row.typed);
        EXPECT_GE(ops::weightGroupsOfRangeText(row.typed),
                  static_cast<std::int64_t>(fresh.GetUsedWeights().size()));
    }
}

// An independent model of a plain decimal: at least one digit, at most one point, nothing else.
bool typedRangeTextPlainModel(const std::string& text) {
    int digits = 0;
    int points = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    return digits > 0 && points <= 1;
}

// A random text of number-like characters: digits and points mostly, now and then a sign, an
// exponent, a hexadecimal prefix, a word the C++ readers take, white space or a stray letter.
std::string typedRangeTextNumberLike(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "0", "1",  "2",   "5",   "7",   "9",   "0",        "1", ".", ".", "e", "E", "+", "-",
        "x", "0x", "nan", "NaN", "inf", "INF", "infinity", " ", "a", "%", ":", "p", "00"};
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> plainOnly(0, 2);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<std::size_t> pickPlain(0, 9);
    const bool plain = plainOnly(random) != 0;
    std::string text;
    const int n = length(random);
    for (int i = 0; i < n; ++i) text += pieces[plain ? pickPlain(random) : pick(random)];
    return text;
}

// Oracle: over many seeded random texts, the number reader takes exactly what the model calls a
// plain decimal, with the value the C library gives it; the exact rounding to thousandths agrees
// away from a tie; and the reading of a percentage or a fraction built on the text reads it or
// names it as the model says.
TEST(RangeTextNumbersTest, ReaderAgreesWithAnIndependentModel) {
    std::setlocale(LC_NUMERIC, "C");
    std::mt19937 random(20261217);
    int plainSeen = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = typedRangeTextNumberLike(random);
        SCOPED_TRACE(text);
        const bool plain = typedRangeTextPlainModel(text);
        plainSeen += plain ? 1 : 0;
        double value = -1.0;
        ASSERT_EQ(ops::readPlainDecimal(text, value), plain);
        const long long thousandths = ops::readPlainDecimalScaled(text, 3, 1000);
        if (!plain) {
            ASSERT_EQ(thousandths, -1);
        } else {
            const double expected = std::strtod(text.c_str(), nullptr);
            ASSERT_EQ(value, expected);
            const double scaled = expected * 1000.0;
            if (std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-6) {
                const long long rounded = static_cast<long long>(std::floor(scaled + 0.5));
                ASSERT_EQ(thousandths, rounded > 1000 ? -1 : rounded);
            }
        }

        // As a percentage: read as the band from 0 when it is a number and the band holds a class.
        if (text.find_first_of(",[]") == std::string::npos && text.find('%') == std::string::npos &&
            text.find(':') == std::string::npos && text.find('-') == std::string::npos &&
            text.find(' ') == std::string::npos) {
            const std::string piece = text + "%";
            const ops::RangeTextReading reading = ops::readRangeText(piece);
            const std::string band = plain ? percentageOracle(0, value) : std::string();
            if (band.empty()) {
                ASSERT_EQ(reading.unreadable, std::vector<std::string>{piece});
            } else {
                ASSERT_TRUE(reading.unreadable.empty());
                ASSERT_EQ(reading.groups.at(1000), band);
            }
            // As a fraction: read at its weight up to 1, else named.
            const std::string fraction = "AKs:" + text;
            const ops::RangeTextReading weighted = ops::readRangeText(fraction);
            if (!plain || thousandths < 0) {
                ASSERT_EQ(weighted.unreadable, std::vector<std::string>{fraction});
                ASSERT_TRUE(weighted.readNothing());
            } else {
                ASSERT_TRUE(weighted.unreadable.empty());
                ASSERT_EQ(weighted.groups.count(static_cast<int>(thousandths)), 1u);
                ASSERT_EQ(weighted.readNothing(), thousandths == 0);
            }
        }
    }
    EXPECT_GT(plainSeen, 5000);
}

}  // namespace
