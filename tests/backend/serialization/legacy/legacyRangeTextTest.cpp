/*
 * Checks the text forms of a legacy range. Technical text names classes and single hands one by
 * one, while user text shortens runs to forms such as "QQ+" or "66-77". User text is first
 * validated, which rewrites or drops tokens, then expanded to technical text, which the reader
 * turns into suit masks; the writers go the other way. The tests pin each step with tables, then
 * join the steps in round trips over seeded random ranges and compare with the current range
 * reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/serialization/legacy/handRange.h"
#include "backend/serialization/legacy/handRangeString.h"
#include "backend/serialization/legacy/rangeStringOperations.h"

namespace legacy = backend::serialization::legacy;
using legacy::Element;
using legacy::HandRange;
using Ops = legacy::RangeStringOperations;

namespace {

// A range holding the given technical text, read by the technical reader.
HandRange rangeOf(const std::string& technical) {
    HandRange range;
    legacy::HandRangeStringManipulator(range).SetRangeByTechnicalString(technical);
    return range;
}

HandRange randomTextRange(std::mt19937& engine) {
    // Mixes whole classes, partly held classes and empty ones.
    std::vector<unsigned> words(169);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<unsigned> word(0, 0xFFFF);
    for (auto& w : words) {
        const int k = kind(engine);
        // A quarter of the classes are empty, a quarter full (0xFFFF is trimmed to the class on
        // restore) and half hold each suit bit with a chance of 1 in 4. The writers treat these
        // three kinds differently.
        w = k == 0 ? 0 : k == 1 ? 0xFFFF : word(engine) & word(engine);
    }
    HandRange range;
    range.RestoreFromMemento(legacy::HandRangeInternalMemento(words));
    return range;
}

std::string technical(const HandRange& range) {
    return legacy::HandRangeStringAccessor(range).GetTechnicalString();
}
std::string user(const HandRange& range) {
    return legacy::HandRangeStringAccessor(range).GetUserString();
}
std::vector<unsigned> words(const HandRange& range) {
    return range.CreateInternalMemento().GetHandInformation();
}

// Returns the exception's text, or an empty string if the call does not throw, so comparing with a
// non-empty message also proves that something was thrown.
std::string message(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(LegacyRangeText, Writers) {
    struct Case {
        std::string read;
        std::string technical;
        std::string user;
    };
    // Technical text follows the range's own class order, whatever order was read. User text
    // writes a run that reaches the top of its group with "+", so ATs to AKs is "ATs+", and other
    // runs with both ends, lower first: K8s to KTs stays "K8s-KTs" because KJs and KQs are absent.
    // Partly held classes are spelled out hand by hand.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"AA,AKs,AdKh,AhKd", "AA,AKs,AdKh,AhKd", "AA,AKs,AdKh,AhKd"},
        {"AA,KK,QQ", "QQ,KK,AA", "QQ+"},
        {"AA", "AA", "AA"},
        {"77,66", "66,77", "66-77"},
        {"33,22", "22,33", "22-33"},
        {"AKs,AQs,AJs,ATs", "ATs,AJs,AQs,AKs", "ATs+"},
        {"KQs,KJs,KTs,K9s", "K9s,KTs,KJs,KQs", "K9s+"},
        {"KTs,K9s,K8s", "K8s,K9s,KTs", "K8s-KTs"},
        {"AKs,AQs,AJo,ATo", "ATo,AJo,AQs,AKs", "AQs+,ATo-AJo"},
        {"AA,KK,QQ,77,66,AKs,AQs,AJs,KQs,KJs,AKo", "66,77,QQ,KK,KJs,KQs,AA,AJs,AQs,AKs,AKo",
         "QQ+,66-77,AJs+,KJs+,AKo"},
    };
    for (const auto& c : cases) {
        const HandRange range = rangeOf(c.read);
        EXPECT_EQ(technical(range), c.technical) << c.read;
        EXPECT_EQ(user(range), c.user) << c.read;
        // The XML memento is the user text, so a change to that writer also changes what is saved.
        EXPECT_EQ(range.CreateXMLMemento(), c.user);
    }
}

TEST(LegacyRangeText, OffsuitClassHoldingThePairMaskBitsRoundTrips) {
    HandRange range;
    // 0x08CE is a complete pair but only half of the offsuit class, whose full mask is 0x7BDE. The
    // writer has to judge completeness by the kind of class, or these six hands would be written
    // as all twelve of K8o.
    range.ModifyElementSuits(Element::Values('K', '8'), false, 0x08CE);
    EXPECT_EQ(technical(range), "Kd8h,Kd8s,Kd8c,Kh8s,Kh8c,Ks8c");
    EXPECT_EQ(words(rangeOf(technical(range))), words(range));
    HandRange back;
    legacy::HandRangeStringManipulator(back).SetRangeByUserString(user(range));
    EXPECT_EQ(back.GetCombinations(), 6u);
}

TEST(LegacyRangeText, TechnicalReader) {
    struct Case {
        std::string text;
        unsigned combinations;
    };
    // The technical reader does not validate: "AK" gives the suited and offsuit classes, 4 + 12,
    // and "AK+" gives just the 12 offsuit hands, as "+" is no range sign here. Repeats and a
    // swapped card order count once, and empty, short, unknown or doubled-card tokens add nothing.
    const std::vector<Case> cases = {{"AK", 16},       {"AKs,AKs", 4}, {"AKs,AhKh", 4},
                                     {"AK+", 12},      {"A", 0},       {"AhAh", 0},
                                     {"AdAh,AhAd", 1}, {"AA,,KK", 12}, {"Z9s", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(rangeOf(c.text).GetCombinations(), c.combinations) << c.text;
    }
    HandRange range = rangeOf("KK");
    legacy::HandRangeStringManipulator(range).AddRangeByTechnicalString("AA");
    EXPECT_EQ(user(range), "KK+");
    // Adding text merges into the range, but adding empty text clears it instead of leaving it
    // alone. Callers that may pass an empty string have to allow for this.
    legacy::HandRangeStringManipulator(range).AddRangeByTechnicalString("");
    EXPECT_TRUE(range.IsEmpty());

    range = rangeOf("QQ");
    // Extraction stops at whitespace, so one word is read and replaces the old content: AKs goes
    // in, QQ stays in the stream. A stream with no word left empties the range.
    std::istringstream twoWords("AKs QQ");
    legacy::HandRangeStringManipulator manipulator(range);
    twoWords >> manipulator;
    EXPECT_EQ(technical(range), "AKs");
    std::istringstream none("   ");
    none >> manipulator;
    EXPECT_TRUE(range.IsEmpty());
    std::ostringstream out;
    out << legacy::HandRangeStringAccessor(rangeOf("AA,KK"));
    EXPECT_EQ(out.str(), "KK,AA");
}

TEST(LegacyRangeText, UserToTechnical) {
    struct Case {
        std::string user;
        std::string technical;
    };
    // Plain tokens come out before expanded ones, which is why "QQ+,AKo" starts with AKo. "AT+" is
    // not expanded because it lacks the s or o; validation, which is not run here, would turn it
    // into "ATs+,ATo+" first.
    const std::vector<Case> cases = {
        {"", ""},
        {"QQ+,ATs+", "QQ,KK,AA,ATs,AJs,AQs,AKs"},
        {"22-44", "22,33,44"},
        {"AKo,QQ+", "AKo,QQ,KK,AA"},
        {"QQ+,AKo", "AKo,QQ,KK,AA"},
        {"K8s-KTs", "K8s,K9s,KTs"},
        {"AT+", "AT"},
        {"AA", "AA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ops::getTechnicalStringFromUserString(c.user), c.technical);

    const std::string wild = Ops::getTechnicalStringFromUserString("AhXx");
    std::vector<std::string> tokens;
    std::stringstream stream(wild);
    for (std::string t; std::getline(stream, t, ',');) tokens.push_back(t);
    // The wildcard runs through all 52 cards, including Ah itself. Hands are written in normal
    // order, so the partner Ad gives "AdAh", not "AhAd". The reader then drops "AhAh", which
    // leaves 51 combinations.
    ASSERT_EQ(tokens.size(), 52u);
    EXPECT_EQ(tokens.front(), "Ah2d");
    EXPECT_EQ(tokens.back(), "AhAs");
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "AdAh"), tokens.end());
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "AhAh"), tokens.end());
    EXPECT_EQ(rangeOf(wild).GetCombinations(), 51u);

    // Walks past A, and tokens too short for their form.
    for (const std::string bad : {"77-66", "AKs+KQs+,KQs-AKs", "K9s-", "22-3Z", "QZ+"}) {
        const std::string what = message([&] { Ops::getTechnicalStringFromUserString(bad); });
        EXPECT_TRUE(what.empty() || what == "Invalid value description.") << bad << " " << what;
    }
    EXPECT_EQ(message([] { Ops::getTechnicalStringFromUserString("77-66"); }),
              "Invalid value description.");
}

TEST(LegacyRangeText, CountingAndOverlaps) {
    const auto counted = Ops::calculateRangeNumbersByTechnicalTextRange("AA,AKs,AKo,AhKd");
    // 6 hands of AA, 4 of AKs, 12 of AKo and the single AhKd; AhKd is counted on top of AKo only
    // because this text has it as the 23rd distinct item to check.
    EXPECT_EQ(counted.first, 23u);
    EXPECT_FLOAT_EQ(counted.second, 23.0f / 1326.0f);
    EXPECT_EQ(Ops::calculateRangeNumbersByTechnicalTextRange("").first, 0u);
    EXPECT_TRUE(Ops::overlappingCards("AhKd", "KdQs"));
    // Cards are compared as written, so "kd" does not match "Kd". Text that has not been validated
    // can therefore miss an overlap.
    EXPECT_FALSE(Ops::overlappingCards("AhKd", "kdQs"));
    EXPECT_FALSE(Ops::overlappingCards("", "AhKd"));
    // The null character marks the end of the ranks in both directions, and code that walks along
    // them has to stop on it.
    EXPECT_EQ(Ops::getNextValue('A'), '\0');
    EXPECT_EQ(Ops::getPreviousValue('2'), '\0');
    EXPECT_EQ(Ops::getNextValue('9'), 'T');
}

TEST(LegacyRangeText, RandomRangesRoundTripThroughBothForms) {
    std::mt19937 engine(20261212);
    for (int round = 0; round < 200; ++round) {
        const HandRange range = randomTextRange(engine);
        const std::string tech = technical(range);
        // Comparing all 169 words finds a hand that moved to another class or suit, which an equal
        // combination count would hide.
        EXPECT_EQ(words(rangeOf(tech)), words(range));
        EXPECT_EQ(Ops::calculateRangeNumbersByTechnicalTextRange(tech).first,
                  range.GetCombinations());

        // User text, read back through the validating reader and through the text memento.
        const std::string text = user(range);
        HandRange back;
        legacy::HandRangeStringManipulator(back).SetRangeByUserString(text);
        ASSERT_EQ(words(back), words(range)) << text;
        HandRange restored;
        restored.RestoreFromMemento(range.CreateXMLMemento());
        ASSERT_EQ(words(restored), words(range));
        // The writer's text is canonical: validation leaves it as it is.
        std::string validated = text;
        // validateText edits its argument in place, so it works on a copy and the original stays
        // available for comparison.
        Ops::validateText(validated);
        EXPECT_EQ(validated, text);
    }
}

// Validation is stable: a validated text validates to itself, also when a token splits into
// pieces that the text names again elsewhere (a fuzzer's find among them).
TEST(LegacyRangeText, ValidatedTextValidatesToItself) {
    // The seven null characters are added through a std::string because a literal converted from a
    // char pointer would end at the first of them. The long text mixes repeated tokens, stray
    // bytes and tokens that run into each other.
    const std::vector<std::string> texts = {
        "AA,KK",
        "XxAh,AhKd,Kd-Qd,XxAh",
        "8tA6s+,A6s+,75s+",
        "22+,A2s+,K9s+,Q9s+,J9s+,T8s+,97s+,8tA6s+,75s+,64s+,54s,A8o+,KTo+,QTo+,JTo,AhKd,AsKs,"
        "7c6c,XxAh,Kd-Qd,22+,A2s+,K9s+,Q9s+,J9s+,T8s+,97s+,86s+,75s+,65s+,54s,A8o+,KTo+,QTo+,"
        "JTo,AhKd,AsKs,7c6c,XxAh,Kd-Qd,2K,A2+,A2s+,K9s+,Q9s+,J9s+,?8s+,97s+,86s+,75s+,64s+,54s,"
        "A8o+,KTo+,QToK\xd4\xd4\xd4+,JTo,AhKd,AsKs,7c6c,XxAh,Kd-Qd,2s2+,A2s+,K9s+,Q9s+,J9s+,"
        "T8\x01" +
            std::string(7, '\0') + "86s+,75s+,64s+,54s,A8o+,",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string once = text;
        Ops::validateText(once);
        // The second pass starts from the result of the first, so the test asks only for stability
        // and does not fix what the canonical text looks like.
        std::string twice = once;
        Ops::validateText(twice);
        EXPECT_EQ(twice, once);
    }
}

TEST(LegacyRangeText, CurrentReaderHoldsTheSameHandsAsLegacyUserText) {
    std::mt19937 engine(99);
    for (int round = 0; round < 100; ++round) {
        const HandRange range = randomTextRange(engine);
        backend::range::HandRange currentRange;
        backend::range::HandRangeStringManipulator(currentRange).SetRangeByUserString(user(range));
        const auto currentHands =
            backend::range::HandRangeBinaryAccessor(currentRange)
                .GetHandsBinary(backend::range::HandRange::FULL_WEIGHT_NUMBER);
        const auto legacyHands = legacy::HandRangeBinaryAccessor(range).GetHandsBinary();
        // Hands are compared as raw card masks, which works because both ranges use the same bit
        // for each card. Sets level out differences in order and integer type, and also hide
        // repeats.
        EXPECT_EQ(std::set<unsigned long long>(currentHands.begin(), currentHands.end()),
                  std::set<unsigned long long>(legacyHands.begin(), legacyHands.end()))
            << user(range);
    }
}

TEST(LegacyRangeText, RandomHand) {
    EXPECT_EQ(legacy::HandRangeStringAccessor(HandRange()).GetRandomHand(), "");
    const HandRange range = rangeOf("AdKh,QQ,72s");
    // One hand of AdKh, six of QQ and four of 72s, each spelled the way the accessor writes it:
    // higher rank first, and lower suit first within a pair.
    const std::set<std::string> held = {"AdKh", "QdQh", "QdQs", "QdQc", "QhQs", "QhQc",
                                        "QsQc", "7d2d", "7h2h", "7s2s", "7c2c"};
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string hand = legacy::HandRangeStringAccessor(range).GetRandomHand();
        EXPECT_EQ(held.count(hand), 1u) << hand;
        seen.insert(hand);
    }
    // Equality requires every one of the 11 hands to turn up. With 2000 draws and roughly even
    // odds a miss is practically impossible, but a strongly uneven choice could make this fail.
    EXPECT_EQ(seen, held);
}

TEST(LegacyRangeText, UserReadersValidateFirst) {
    HandRange range = rangeOf("AA");
    // Validation reduces "xyz" to empty text, and adding empty text clears the range, so AA is
    // lost.
    legacy::HandRangeStringManipulator(range).AddRangeByUserString("xyz");
    EXPECT_TRUE(range.IsEmpty());
    // Validation turns the ends of the run round, removes the space and splits "ak" into AKs and
    // AKo. That makes four pairs of 6 hands plus 16.
    legacy::HandRangeStringManipulator(range).SetRangeByUserString("TT-77, ak");
    EXPECT_EQ(user(range), "77-TT,AKs,AKo");
    EXPECT_EQ(range.GetCombinations(), 4u * 6u + 16u);
    // Unvalidated: a walk failure leaves the range as it was.
    const auto before = words(range);
    // The insert function is called directly because the validating readers would first turn the
    // run round, as with "TT-77", and the failure would not occur.
    EXPECT_EQ(message([&] {
                  legacy::HandRangeStringManipulator(range).insertRangeByUserString("77-66", true);
              }),
              "Invalid value description.");
    EXPECT_EQ(words(range), before);
}

TEST(LegacyRangeTextValidation, Table) {
    struct Case {
        std::string typed;
        std::string canonical;
    };
    // Text whose tokens are all valid keeps its order, and even its empty tokens, once whitespace
    // is gone: "AKs,,QQ" stays. As soon as a token has to be rewritten, the whole list is sorted
    // and empty tokens vanish, so "AKs,,qq" becomes "QQ,AKs". Runs whose ends are of different
    // kinds, such as "AK-AKs", are dropped, and a run with equal ends becomes a single class.
    const std::vector<Case> cases = {
        {"AKs,QQ", "AKs,QQ"},
        {" AKs , QQ\t", "AKs,QQ"},
        {"aks,qq", "QQ,AKs"},
        {" \t\n", ""},
        {"", ""},
        {"TT-77", "77-TT"},
        {"KTs-K8s", "K8s-KTs"},
        {"tt-77", "77-TT"},
        {"99-99", "99"},
        {"AK-AT", "ATs-AKs,ATo-AKo"},
        {"AT+", "ATs+,ATo+"},
        {"AKs,AT+", "AKs,ATs+,ATo+"},
        {"QQs", ""},
        {"QQs+", ""},
        {"AK-AKs", ""},
        {"A2s-K2s", ""},
        {"77-K7s", ""},
        {"AK-KTSo", ""},
        {"AKs-", ""},
        {"random", ""},
        {"[100]AA[/100]", ""},
        {"XX", ""},
        {"KdAh", "AhKd"},
        {"ahkd", "AhKd"},
        {"AcAd", "AdAc"},
        {"xhXS", "XhXs"},
        {"AhXx", "AhXx"},
        {"AhAh", "AhAh"},
        {"AKs,,QQ", "AKs,,QQ"},
        {"AKs,,qq", "QQ,AKs"},
        {"AKQJT987", ""},
        {"A", ""},
        {"kts+", "KTs+"},
        {"TKs+", "KTs+"},
        {"KAO", "AKo"},
        {"KTs+,QQ,AKo,AKs,22-44,aa", "AA,QQ,22-44,AKs,AKo,KTs+"},
    };
    for (const auto& c : cases) {
        std::string text = c.typed;
        Ops::validateText(text);
        EXPECT_EQ(text, c.canonical) << "typed: " << c.typed;
    }
}

TEST(LegacyRangeTextValidation, HelpersAndOrders) {
    std::string t = "ka";
    // Each call makes at most one correction and returns whether it did: first the letter case,
    // then the rank order. Callers have to repeat it until it returns false to get the final form.
    EXPECT_TRUE(Ops::correctThreeCardMaxHand(t));
    EXPECT_EQ(t, "KA");
    EXPECT_TRUE(Ops::correctThreeCardMaxHand(t));
    EXPECT_EQ(t, "AK");
    EXPECT_FALSE(Ops::correctThreeCardMaxHand(t));
    EXPECT_TRUE(Ops::isValidThreeCardHandCaseInsensitive("akS"));
    EXPECT_FALSE(Ops::isValidThreeCardHandCaseSensitive("akS"));
    // The wildcard x ranks below c in this order, and equal suits are neither higher nor lower.
    EXPECT_TRUE(Ops::isHigherSuitThan('c', 'x'));
    EXPECT_TRUE(Ops::isLowerSuitThan('d', 'h'));
    EXPECT_FALSE(Ops::isHigherSuitThan('h', 'h'));
    const std::string all = "AKQJT98765432akqjtXxdhscDHSCoOS?";
    int accepted = 0;
    for (char c : all) accepted += Ops::isValidCardCaseInsensitiveOrWildcard(c);
    // Accepted are the 13 ranks, the five lower-case letters a, k, q, j, t and both forms of x.
    // Suit letters, o and "?" are not, so a suit in the place of a rank is refused.
    EXPECT_EQ(accepted, 13 + 5 + 2);

    std::vector<std::string> values = {"AKo", "AQs", "AKs", "AQo", "AdKh", "KK", "AK"};
    Ops::sortHands(values);
    // Here the ranks decide before the suffix, so both AK forms come before AQs. The suits-first
    // order below puts all suited classes ahead of the offsuit ones, so AQs moves in front of AKo.
    // Pairs lead and single hands come last in both.
    EXPECT_EQ(values, (std::vector<std::string>{"KK", "AK", "AKs", "AKo", "AQs", "AQo", "AdKh"}));
    std::vector<std::string> suits = {"AKo", "AQs", "AKs", "AQo", "AdKh", "KK", "AK"};
    Ops::sortHandsBySuitsFirst(suits);
    EXPECT_EQ(suits, (std::vector<std::string>{"KK", "AK", "AKs", "AQs", "AKo", "AQo", "AdKh"}));
}

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    // Reserving the full size avoids repeated copying as the text grows; zero repetitions give an
    // empty string.
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

// Texts read from outside files may repeat a token many times: the result is the one of the text
// written once, and the technical text names every hand once.
TEST(LegacyRangeText, RepeatedTokensReadAsOnce) {
    // One piece for each token form: wildcards, plus, both kinds of run, a single class, a single
    // hand, and two that validation or reading rejects.
    const std::vector<std::string> pieces = {"XxXx", "AhXx", "QQ+",  "22-44",  "K8s-KTs",
                                             "ATs+", "AKo",  "AhKd", "random", "Zz"};
    for (const std::string& piece : pieces) {
        SCOPED_TRACE(piece);
        const std::string many = repeated(piece + ",", 400) + piece;
        EXPECT_EQ(Ops::getTechnicalStringFromUserString(many),
                  Ops::getTechnicalStringFromUserString(piece));
        std::string validatedOnce = piece;
        Ops::validateText(validatedOnce);
        std::string validatedMany = many;
        Ops::validateText(validatedMany);
        HandRange once;
        legacy::HandRangeStringManipulator(once).SetRangeByUserString(piece);
        HandRange fromMany;
        legacy::HandRangeStringManipulator(fromMany).SetRangeByUserString(many);
        EXPECT_EQ(fromMany.CreateInternalMemento().GetHandInformation(),
                  once.CreateInternalMemento().GetHandInformation());
        // The validated texts are compared after expansion, not directly, so the test does not
        // demand that validation itself removes repeats.
        EXPECT_EQ(Ops::getTechnicalStringFromUserString(validatedMany),
                  Ops::getTechnicalStringFromUserString(validatedOnce));
    }
    // Every hand once for any number of "XxXx": the 1,326 combinations and the 52 doubled cards
    // the wildcard also names (which the reader drops).
    const std::string all = Ops::getTechnicalStringFromUserString(repeated("XxXx,", 1999) + "XxXx");
    EXPECT_EQ(all, Ops::getTechnicalStringFromUserString("XxXx"));
    // 1,378 tokens are separated by 1,377 commas, so the count is one below the limit. Without
    // removing repeats, the 2,000 wildcards would produce millions of tokens.
    EXPECT_LE(std::count(all.begin(), all.end(), ',') + 1, 1326 + 52 + 1);
    // Dropped tokens among kept ones keep the kept ones in order.
    std::string mixed = repeated("random,", 1000) + "AA," + repeated("junk,", 1000) + "KK";
    Ops::validateText(mixed);
    EXPECT_EQ(mixed, "AA,KK");
}
