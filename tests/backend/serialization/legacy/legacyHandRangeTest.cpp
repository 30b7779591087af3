/*
 * Checks how a legacy HandRange stores, alters, counts, saves and lists poker hands, and how its
 * cards join a board's as exclusive cards. A range has 169 hand classes, each with a suit mask in
 * which bit 4 * first card's suit + second card's suit stands for one hand, with suits numbered d,
 * h, s, c from 0. So 0x0020 is hh and 0x0002 is dh. The tests alter a range and compare its masks,
 * combination count or binary hands with known results, while Spy counts the callbacks and
 * randomLegacyRange supplies varied content from a fixed seed.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/serialization/legacy/handRange.h"
#include "backend/serialization/legacy/handRangeElementConversion.h"

namespace legacy = backend::serialization::legacy;
using legacy::Element;
using legacy::HandRange;

namespace {

// Gives a card its single bit: 13 bits per suit, ranks rising from 2, so "Ah" is 13 * 1 + 12 = bit
// 25. The text needs an upper-case rank and a lower-case suit, because find returns npos for other
// characters and the shift count would be out of range.
std::uint64_t legacyCard(const char* text) {
    static const std::string ranks = "23456789TJQKA";
    static const std::string suits = "dhsc";
    return std::uint64_t{1} << (13 * suits.find(text[1]) + ranks.find(text[0]));
}

// Counts filter and notifier calls; the filter passes the candidate's mask AND allowed.
struct Spy {
    int filterCalls = 0;
    int notifierCalls = 0;
    unsigned allowed = 0xFFFFFFFF;
    // Both lambdas capture this, so the Spy must stay at its address while the range can still
    // call them. The filter reads allowed on each call, so a test can change it later without
    // installing again.
    void install(HandRange& range) {
        HandRange::TreeAttorney attorney(range);
        attorney.SetElementFilter([this](const Element& e) {
            ++filterCalls;
            return e.suits.mask & allowed;
        });
        attorney.SetPostAlterationNotifier([this] { ++notifierCalls; });
    }
};

HandRange randomLegacyRange(std::mt19937& engine) {
    HandRange range;
    std::uniform_int_distribution<unsigned> word(0, 0xFFFF);
    std::vector<unsigned> words(169);
    // ANDing two draws leaves each of the 16 bits set with a chance of 1 in 4, so classes come out
    // partly held. Bits that do not belong to a class are trimmed when the memento is restored.
    for (auto& w : words) w = word(engine) & word(engine);
    range.RestoreFromMemento(legacy::HandRangeInternalMemento(words));
    return range;
}

}  // namespace

TEST(LegacyHandRange, NewAndFullRanges) {
    const HandRange empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetCombinations(), 0u);
    EXPECT_EQ(empty.GetRangePercentage(), 0.0f);
    const HandRange fullRange = HandRange::CreateRandomRange();
    // 13 pairs of 6 hands, 78 suited classes of 4 and 78 offsuit classes of 12 add up to 1326.
    EXPECT_EQ(fullRange.GetCombinations(), 1326u);
    EXPECT_EQ(fullRange.GetRangePercentage(), 1.0f);
    const auto words = fullRange.CreateInternalMemento().GetHandInformation();
    ASSERT_EQ(words.size(), 169u);
    // A full pair has six bits, one for each two different suits, lower suit first. 0x8421 is the
    // four equal-suit bits of a suited class and 0x7BDE the other twelve of an offsuit one.
    EXPECT_EQ(words[0], 0x08CEu);
    EXPECT_EQ(words[1], 0x08CEu);
    EXPECT_EQ(words[2], 0x8421u);
    EXPECT_EQ(words[3], 0x7BDEu);
    EXPECT_EQ(words[4], 0x08CEu);
    EXPECT_EQ(words[167], 0x8421u);
    EXPECT_EQ(words[168], 0x7BDEu);
}

TEST(LegacyHandRange, FilterAndNotifierCallTable) {
    const Element::Values ak('A', 'K');
    const HandRange other = HandRange::CreateRandomRange();
    struct Row {
        const char* name;
        std::function<void(HandRange&)> call;
        int filterCalls;
        int notifierCalls;
    };
    // Whole-range operations pass all 169 classes through the filter but notify once per
    // operation, not once per class. They notify even when nothing changes, as with += of an empty
    // range, while single-class edits and Revalidate notify only on a change. Clear is silent to
    // both callbacks.
    const std::vector<Row> rows = {
        {"ModifyElementSuits changing",
         [&](HandRange& r) { r.ModifyElementSuits(ak, true, 0x0001); }, 1, 1},
        {"ModifyElementSuits same", [&](HandRange& r) { r.ModifyElementSuits(ak, true, 0); }, 1, 0},
        {"ModifyElementSuits position",
         [&](HandRange& r) { r.ModifyElementSuits(r.GetHands().begin(), 0x0002); }, 1, 1},
        {"InsertHand",
         [&](HandRange& r) {
             Element e('A', 'K', Element::Suits::suited);
             e.suits.Fill();
             r.InsertHand(e, false);
         },
         1, 1},
        {"InsertHand missing class",
         [&](HandRange& r) {
             // These values match no class, so neither call gets as far as the filter. Unselect
             // reports the miss with false, whereas for an existing class that is already empty it
             // returns true.
             r.InsertHand(Element(Element::Values(0x7u), false), false);
             EXPECT_FALSE(r.Unselect(Element::Values(0u), true));
         },
         0, 0},
        {"Unselect empty class", [&](HandRange& r) { EXPECT_TRUE(r.Unselect(ak, true)); }, 1, 0},
        {"SetHands", [&](HandRange& r) { r.SetHands(other.GetHands()); }, 169, 1},
        {"SetHands empty set", [&](HandRange& r) { r.SetHands(legacy::HandSet()); }, 0, 1},
        {"operator=", [&](HandRange& r) { r = other; }, 169, 1},
        {"operator+= empty", [&](HandRange& r) { r += HandRange(); }, 169, 1},
        {"operator-=", [&](HandRange& r) { r -= other; }, 169, 1},
        {"Revalidate unchanged", [&](HandRange& r) { r.Revalidate(); }, 169, 0},
        {"internal memento",
         [&](HandRange& r) { r.RestoreFromMemento(other.CreateInternalMemento()); }, 169, 1},
        {"Clear", [&](HandRange& r) { r.Clear(); }, 0, 0},
    };
    for (const auto& row : rows) {
        // A new range and Spy for each row keep the counts from adding up across rows.
        HandRange range;
        Spy spy;
        spy.install(range);
        row.call(range);
        EXPECT_EQ(spy.filterCalls, row.filterCalls) << row.name;
        EXPECT_EQ(spy.notifierCalls, row.notifierCalls) << row.name;
    }
}

TEST(LegacyHandRange, InsertMergeAndFilters) {
    HandRange range;
    Spy spy;
    spy.install(range);
    range.InsertHand(Element('A', 'K', std::string("hh")), false);
    const Element stored = range.InsertHand(Element('A', 'K', std::string("dd")), false);
    EXPECT_EQ(stored.suits.mask, 0x0001u);
    // With true the new suits join the stored ones, 0x0001 | 0x0020 = 0x0021. With false, as in
    // the two inserts above, they replace them.
    EXPECT_EQ(range.InsertHand(Element('A', 'K', std::string("hh")), true).suits.mask, 0x0021u);
    EXPECT_EQ(spy.notifierCalls, 3);
    // Bits outside the class are dropped.
    range.InsertHand(Element('A', 'K', std::string("ddhhdh")), false);
    EXPECT_EQ(range.GetHand(Element::Values('A', 'K'), true)->suits.mask, 0x0021u);

    // A restricting filter stores only what it allows.
    spy.allowed = 0x0400;
    Element fullQj('Q', 'J', Element::Suits::suited);
    fullQj.suits.Fill();
    // The full suited mask 0x8421 ANDed with 0x0400 leaves the ss hand only, and the return value
    // shows the stored mask, not the one passed in.
    EXPECT_EQ(range.InsertHand(fullQj, false).suits.mask, 0x0400u);

    // A filter that answers beyond the class still counts as a change.
    HandRange fullRange = HandRange::CreateRandomRange();
    HandRange::TreeAttorney(fullRange).SetElementFilter([](const Element&) { return 0xFFFFu; });
    int notified = 0;
    HandRange::TreeAttorney(fullRange).SetPostAlterationNotifier([&] { ++notified; });
    // The mask asked for is the one already held, so only the filter's answer 0xFFFF can differ
    // from it. The notifier fires on that difference, although trimming to the class then stores
    // 0x7BDE again.
    fullRange.ModifyElementSuits(Element::Values('A', 'K'), false, 0x7BDE);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(fullRange.GetHand(Element::Values('A', 'K'), false)->suits.mask, 0x7BDEu);

    // Copies start with the defaults; assignment keeps the target's pair.
    HandRange copy(range);
    const Element aceKing('A', 'K', std::string("cc"));
    // The filter of the source still allows only 0x0400, so cc could not be stored here if the
    // copy had taken that filter over.
    EXPECT_EQ(copy.InsertHand(aceKing, false).suits.mask, 0x8000u);
    spy.allowed = 0xFFFFFFFF;
    const int before = spy.notifierCalls;
    range = copy;
    EXPECT_EQ(spy.notifierCalls, before + 1);
}

TEST(LegacyHandRange, AddingAndRemovingItself) {
    std::mt19937 engine(7);
    HandRange range = randomLegacyRange(engine);
    const auto words = range.CreateInternalMemento().GetHandInformation();
    // Both operands are the same object, so each class is read and written in one go: a | a keeps
    // the words, and the subtraction below must empty them.
    range += range;
    EXPECT_EQ(range.CreateInternalMemento().GetHandInformation(), words);
    range -= range;
    EXPECT_TRUE(range.IsEmpty());
    EXPECT_EQ(range.GetCombinations(), 0u);
}

TEST(LegacyHandRange, InternalMemento) {
    HandRange range;
    // One word more than needed is accepted, and the all-ones words are cut down to the bits of
    // their class.
    range.RestoreFromMemento(legacy::HandRangeInternalMemento(std::vector<unsigned>(170, 0xFFFF)));
    const auto words = range.CreateInternalMemento().GetHandInformation();
    EXPECT_EQ(words[0], 0x08CEu);
    EXPECT_EQ(words[2], 0x8421u);
    EXPECT_EQ(words[3], 0x7BDEu);
    EXPECT_EQ(range.GetCombinations(), 1326u);

    // Too few words: refused, range unchanged, no notifier call.
    Spy spy;
    spy.install(range);
    try {
        range.RestoreFromMemento(legacy::HandRangeInternalMemento(std::vector<unsigned>(168, 0)));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "range memento holds too few words");
    }
    EXPECT_EQ(range.GetCombinations(), 1326u);
    EXPECT_EQ(spy.notifierCalls, 0);
    // The word count is checked before the first class is touched, which is why a refusal costs no
    // filter call either.
    EXPECT_EQ(spy.filterCalls, 0);

    std::mt19937 engine(11);
    for (int i = 0; i < 20; ++i) {
        const HandRange original = randomLegacyRange(engine);
        HandRange copy;
        copy.RestoreFromMemento(original.CreateInternalMemento());
        EXPECT_EQ(copy.CreateInternalMemento().GetHandInformation(),
                  original.CreateInternalMemento().GetHandInformation());
    }
}

// Asks for the count after each alteration, so a stored count that is not renewed would show up: 6
// hands of AA, then one AKo hand more, then none. Clear matters most here, as it has to renew the
// count without calling the notifier.
TEST(LegacyHandRange, CountCacheFollowsAlterations) {
    HandRange range;
    range.ModifyElementSuits(Element::Values('A', 'A'), false, 0x08CE);
    EXPECT_EQ(range.GetCombinations(), 6u);
    range.ModifyElementSuits(Element::Values('A', 'K'), false, 0x0002);
    EXPECT_EQ(range.GetCombinations(), 7u);
    range.Clear();
    EXPECT_EQ(range.GetCombinations(), 0u);
}

// Builds the expected list independently: each of the 1326 two-card hands is turned into its class
// and suit bit, and belongs to the range if the stored mask has that bit. Multisets ignore the
// order of the result but still catch a hand listed twice.
TEST(LegacyHandRange, BinaryHandsEqualBruteForceOverAllPairs) {
    std::mt19937 engine(3);
    for (int round = 0; round < 10; ++round) {
        const HandRange range = randomLegacyRange(engine);
        std::multiset<std::uint64_t> expected;
        for (int a = 0; a < 52; ++a) {
            for (int b = a + 1; b < 52; ++b) {
                const std::uint64_t hand = (std::uint64_t{1} << a) | (std::uint64_t{1} << b);
                const Element key(hand);
                const Element* stored = range.GetHand(key.values, key.suited);
                ASSERT_NE(stored, nullptr);
                if (stored->suits.mask & key.suits.mask) expected.insert(hand);
            }
        }
        const auto hands = legacy::HandRangeBinaryAccessor(range).GetHandsBinary();
        EXPECT_EQ(std::multiset<std::uint64_t>(hands.begin(), hands.end()), expected);
        EXPECT_EQ(hands.size(), range.GetCombinations());
    }
    HandRange ako;
    // Bit 1 means suit d for the higher card and h for the lower one, so the only hand is AdKh,
    // not AhKd.
    ako.ModifyElementSuits(Element::Values('A', 'K'), false, 0x0002);
    EXPECT_EQ(legacy::HandRangeBinaryAccessor(ako).GetHandsBinary(),
              std::vector<std::uint64_t>{legacyCard("Ad") | legacyCard("Kh")});
}

TEST(LegacyHandRange, ExclusiveCards) {
    namespace conv = legacy::HandRangeElementConversion;
    EXPECT_EQ(conv::exclusiveCardsByBoardAndExclusiveRange("AhKd", nullptr),
              (std::vector<std::uint64_t>{legacyCard("Ah"), legacyCard("Kd")}));
    HandRange aks;
    aks.ModifyElementSuits(Element::Values('A', 'K'), true, 0x0020);
    // The range's cards follow those of the board, lower bit first, so Kh (bit 24) precedes Ah
    // (bit 25). Ah stays in the list twice because duplicates are not removed.
    EXPECT_EQ(conv::exclusiveCardsByBoardAndExclusiveRange("AhKd", &aks),
              (std::vector<std::uint64_t>{legacyCard("Ah"), legacyCard("Kd"), legacyCard("Kh"),
                                          legacyCard("Ah")}));
    // The merged form ORs all cards into one mask, where a repeated card would make no difference.
    // An empty board adds nothing.
    EXPECT_EQ(conv::exclusiveCardsMergedByBoardAndExclusiveRange("", &aks),
              legacyCard("Ah") | legacyCard("Kh"));
    const HandRange empty;
    EXPECT_EQ(conv::exclusiveCardsMergedByBoardAndExclusiveRange("", &empty), 0u);
    try {
        // The board is read two characters at a time, so the lone K at the end is an error rather
        // than being skipped.
        conv::exclusiveCardsByBoardAndExclusiveRange("AhK", nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid card.");
    }
}
