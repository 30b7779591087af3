/*
 * Checks the legacy hand classes down to their bits. An element joins a rank mask, with the 2 in
 * bit 0 and the ace in bit 12, to a 16-bit mask of suit combinations, and the tests follow it
 * through texts, its position in a range, card masks and card removal. A combination's bit is 4
 * times the suit of the higher card plus the suit of the lower one, with d, h, s, c counted from
 * 0; card masks give each suit 13 bits in the same order. The closing test turns to single cards,
 * their descriptions and how they fail on bad input.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/serialization/legacy/cardAttributes.h"
#include "backend/serialization/legacy/element.h"
#include "backend/serialization/legacy/handRange.h"
#include "backend/serialization/legacy/handRangeElementConversion.h"

namespace legacy = backend::serialization::legacy;
using legacy::Element;
namespace conv = legacy::HandRangeElementConversion;

namespace {

// The bit is 13 * suit + rank, so "Ah" is 13 * 1 + 12 = bit 25. The text must be a valid rank and
// a lower-case suit: a failed find returns npos and the shift would be meaningless. The arithmetic
// is done here so that the expected masks do not come from the conversions being tested.
std::uint64_t card(const char* text) {
    static const std::string ranks = "23456789TJQKA";
    static const std::string suits = "dhsc";
    return std::uint64_t{1} << (13 * suits.find(text[1]) + ranks.find(text[0]));
}

// An element made from a suit class starts with no combination set. Fill sets all of its class: 4
// suited, 6 for a pair, 12 offsuit.
Element full(char a, char b, Element::Suits::SuitClass suitClass) {
    Element e(a, b, suitClass);
    e.suits.Fill();
    return e;
}

}  // namespace

TEST(LegacyElement, OrderGivesTheFormulaPositionsOfAllClasses) {
    // Independent of the set: for every pair of ranks h >= l compute the expected position and
    // class, then compare with the range's walk.
    std::vector<std::pair<unsigned, bool>> expected(169);
    std::vector<int> filled(169, 0);
    for (unsigned h = 0; h < 13; ++h) {
        for (unsigned l = 0; l <= h; ++l) {
            if (l == h) {
                expected[h * h] = {1u << h, false};
                ++filled[h * h];
            } else {
                expected[h * h + 2 * l + 1] = {(1u << h) | (1u << l), true};
                expected[h * h + 2 * l + 2] = {(1u << h) | (1u << l), false};
                ++filled[h * h + 2 * l + 1];
                ++filled[h * h + 2 * l + 2];
            }
        }
    }
    // Guards the formula itself: a gap or an overlap would leave default entries in the expected
    // list.
    for (int count : filled) ASSERT_EQ(count, 1);
    const legacy::HandRange range;
    // This has to stop the test on failure, because the loop below indexes the expected list by
    // position and a longer range would run past its end.
    ASSERT_EQ(range.GetHands().size(), 169u);
    std::size_t position = 0;
    for (const auto& element : range.GetHands()) {
        EXPECT_EQ(element.values.values, expected[position].first) << position;
        EXPECT_EQ(element.suited, expected[position].second) << position;
        ++position;
    }

    const std::vector<std::pair<std::string, std::size_t>> named = {
        {"22", 0}, {"32s", 2}, {"32o", 3}, {"AA", 144}, {"A2s", 145}, {"AKs", 167}, {"AKo", 168}};
    for (const auto& [name, pos] : named) {
        auto it = range.GetHands().begin();
        std::advance(it, pos);
        // With true the class name is given whatever the suit mask holds, so the check does not
        // depend on how a new range is filled.
        EXPECT_EQ(it->GetString(true), name);
    }
}

// Equality looks at ranks and class but not at the combinations held, so an ordered set has room
// for just one AKs. Suited sorts before offsuit, which matches the positions checked above.
TEST(LegacyElement, IdentityIgnoresMasks) {
    Element fullAks = full('A', 'K', Element::Suits::suited);
    Element emptyAks('A', 'K', Element::Suits::suited);
    EXPECT_TRUE(fullAks == emptyAks);
    EXPECT_FALSE(fullAks == Element('A', 'K', Element::Suits::offsuit));
    EXPECT_TRUE(Element('A', 'K', Element::Suits::suited) <
                Element('A', 'K', Element::Suits::offsuit));
    EXPECT_FALSE(Element('A', 'K', Element::Suits::offsuit) <
                 Element('A', 'K', Element::Suits::suited));
}

TEST(LegacyElement, Texts) {
    struct Case {
        Element element;
        bool wholeClass;
        std::string text;
    };
    // The suit letters go in pairs, the first of each pair for the ace. The texts follow bit order
    // and not input order: "hddh" sets bits 4 and 1 and reads "AdKh,AhKd".
    Element aksDdHh('A', 'K', std::string("ddhh"));
    Element akoHdDh('A', 'K', std::string("hddh"));
    // Without the whole-class flag the short name needs every combination of the class; a part is
    // listed card by card and an empty mask gives an empty text. In the last case 0x08CE has bits
    // 1, 2, 3, 6, 7 and 11, which are dh, ds, dc, hs, hc and sc.
    const std::vector<Case> cases = {
        {full('A', 'K', Element::Suits::suited), false, "AKs"},
        {aksDdHh, false, "AdKd,AhKh"},
        {Element('A', 'K', Element::Suits::suited), false, ""},
        {Element('A', 'K', Element::Suits::offsuit), true, "AKo"},
        {Element('A', 'A', std::string("dhds")), false, "AdAh,AdAs"},
        {full('A', 'A', Element::Suits::pair), false, "AA"},
        {akoHdDh, false, "AdKh,AhKd"},
        // Offsuit holding exactly the bits of a full pair mask: listed, never "AK".
        {Element(Element::Values('A', 'K'), Element::Suits(0x08CEu, Element::Suits::offsuit),
                 false),
         false, "AdKh,AdKs,AdKc,AhKs,AhKc,AsKc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.element.GetString(c.wholeClass), c.text);

    EXPECT_EQ(full('A', 'A', Element::Suits::pair).GetStringWithCombinationsConsideringMaxSuits(),
              "AA (6)");
    EXPECT_EQ(
        full('A', 'K', Element::Suits::offsuit).GetStringWithCombinationsConsideringMaxSuits(),
        "AKo (12)");
    // A partly filled class has no common count: each combination is listed with a 1 of its own.
    EXPECT_EQ(akoHdDh.GetStringWithCombinationsConsideringMaxSuits(), "AdKh (1), AhKd (1)");
    EXPECT_EQ(
        Element('A', 'K', Element::Suits::suited).GetStringWithCombinationsConsideringMaxSuits(),
        "");
    EXPECT_EQ(full('A', 'K', Element::Suits::suited).GetStringConsideringMaxSuits(), "AKs");
    EXPECT_EQ(aksDdHh.GetStringConsideringMaxSuits(), "AdKd,AhKh");
}

TEST(LegacyElement, Conversions) {
    // A single rank bit means a pair, so its letter is doubled; with two bits the higher rank
    // comes first.
    EXPECT_EQ(conv::valueToString(0x1000), "AA");
    EXPECT_EQ(conv::valueToString(0x1800), "AK");
    EXPECT_EQ(conv::valueToString(0), "");
    // 0x8421 has bits 0, 5, 10 and 15, which are dd, hh, ss and cc: all suited combinations. The
    // flag in the next check asks for the list even though the mask is full.
    EXPECT_EQ(conv::suitsToString(0x8421, false), "s");
    EXPECT_EQ(conv::suitsToString(0x8421, true), "ddhhsscc");
    EXPECT_EQ(conv::suitsToString(0x7BDE, false), "o");
    EXPECT_EQ(conv::suitsToString(0x08CE, false), "");
    EXPECT_EQ(conv::suitsToString(0, false), "");
    // The mask is the full suited one but the class says offsuit, so it must not be shortened to
    // "s".
    EXPECT_EQ(conv::suitsToStringConsideringSuitClass(0x8421, 0x8421, Element::Suits::offsuit),
              "ddhhsscc");
    // One lower-case pair is the only accepted form here; upper case or a third letter gives 0.
    // stringToSuits below reads pair by pair instead and drops the leftover letter of "dhx".
    EXPECT_EQ(conv::charsToSuit("DH"), 0u);
    EXPECT_EQ(conv::charsToSuit("dh"), 0x0002u);
    EXPECT_EQ(conv::charsToSuit("dhh"), 0u);
    EXPECT_EQ(conv::stringToSuits("dhx"), 0x0002u);
    EXPECT_EQ(conv::stringToSuits(""), 0u);
    EXPECT_EQ(conv::charToValue('a'), 0u);
    EXPECT_EQ(conv::charToValue('A'), 0x1000u);
    EXPECT_EQ(conv::charToValue('2'), 1u);
    EXPECT_EQ(conv::charToSuitClass('p'), Element::Suits::pair);
    EXPECT_EQ(conv::charToSuitClass('x'), Element::Suits::offsuit);
    EXPECT_EQ(conv::suitClassToSuits(static_cast<Element::Suits::SuitClass>(3)), 0u);
    // The rank is repeated in each of the four suit blocks, 13 bits apart.
    EXPECT_EQ(conv::valueToBinaryMask(1), 1ull | (1ull << 13) | (1ull << 26) | (1ull << 39));
    // Two combinations at once cannot be expressed as one suit per card, so the result is 0. For
    // dh alone the second mask is the whole hearts block, bits 13 to 25.
    EXPECT_EQ(conv::suitToBinaryMask(0x0003).first, 0u);
    EXPECT_EQ(conv::suitToBinaryMask(0x0002).second, 0x3FFE000ull);
}

TEST(LegacyElement, ClassOfTwoCardMask) {
    struct Case {
        const char* first;
        const char* second;
        unsigned values;
        unsigned suitBit;
        Element::Suits::SuitClass suitClass;
    };
    // For Ah Kd the higher card is a heart: 4 * 1 + 0 = bit 4, or 0x0010. Ad Kh gives 0 + 1 = bit
    // 1, or 0x0002. In a pair the suit that comes first in d, h, s, c takes the higher place, so
    // Ts Tc is 4 * 2 + 3 = bit 11.
    const std::vector<Case> cases = {
        {"Ah", "Kd", 0x1800, 0x0010, Element::Suits::offsuit},
        {"Ad", "Kh", 0x1800, 0x0002, Element::Suits::offsuit},
        {"Ad", "Ah", 0x1000, 0x0002, Element::Suits::pair},
        {"Kh", "Qh", 0x0C00, 0x0020, Element::Suits::suited},
        {"2c", "3c", 0x0003, 0x8000, Element::Suits::suited},
        {"Ts", "Tc", 0x0100, 0x0800, Element::Suits::pair},
    };
    for (const auto& c : cases) {
        const Element e(card(c.first) | card(c.second));
        EXPECT_EQ(e.values.values, c.values) << c.first << c.second;
        EXPECT_EQ(e.suits.mask, c.suitBit) << c.first << c.second;
        EXPECT_EQ(e.suits.suitClass, c.suitClass) << c.first << c.second;
        EXPECT_EQ(e.suited, c.suitClass == Element::Suits::suited);
        // One suit bit must expand to exactly one hand, and to the same two cards, so the
        // conversion loses nothing in either direction.
        std::vector<std::uint64_t> back;
        e.GetBinaryHands(back);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], card(c.first) | card(c.second));
    }
}

TEST(LegacyElement, CardRemoval) {
    struct Case {
        Element element;
        std::vector<std::uint64_t> cards;
        unsigned left;
    };
    // Kd goes with three offsuit aces, so 12 - 3 = 9 remain. Qd touches no AK and leaves 12. For
    // the aces without Ad and Ah only AsAc is left, and an empty element stays at 0.
    const std::vector<Case> cases = {
        {full('A', 'K', Element::Suits::suited), {card("Ah")}, 3},
        {full('A', 'A', Element::Suits::pair), {card("Ad"), card("Ah")}, 1},
        {full('A', 'K', Element::Suits::offsuit), {card("Kd")}, 9},
        {full('A', 'K', Element::Suits::offsuit), {card("Qd")}, 12},
        {Element('A', 'K', Element::Suits::suited), {card("Ah")}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.element.GetNumberOfSpontaneousDiscountedCombinations(c.cards), c.left)
            << c.element.GetString(true);
        // Brute force: combinations that hold none of the cards.
        std::vector<std::uint64_t> hands;
        c.element.GetBinaryHands(hands);
        unsigned free = 0;
        for (auto hand : hands) {
            bool blocked = false;
            for (auto cd : c.cards) blocked = blocked || (hand & cd) != 0;
            free += blocked ? 0 : 1;
        }
        EXPECT_EQ(free, c.left);
    }
    // The only pair combination without Ad and Ah is sc.
    Element aa = full('A', 'A', Element::Suits::pair);
    // The combinations with Ad are bits 1, 2 and 3, those with Ah bits 1, 6 and 7. Taking these,
    // 0x00CE together, from 0x08CE leaves bit 11.
    EXPECT_EQ(aa.suits.mask & ~(conv::elementBoardCardSuitIntersection(aa, card("Ad")) |
                                conv::elementBoardCardSuitIntersection(aa, card("Ah"))),
              0x0800u);
}

TEST(LegacyElement, ComplementHoldsTheOtherCombinations) {
    Element ako('A', 'K', std::string("hd"));
    // The complement is measured against the 12 offsuit combinations, so class and maximum are set
    // to offsuit explicitly: 12 - 1 = 11. The two masks must make up 0x7BDE without sharing a bit.
    ako.suits.suitClass = Element::Suits::offsuit;
    ako.suits.maxSuits = Element::Suits::offsuitMask;
    const Element complement = ako.GetComplement();
    EXPECT_EQ(complement.GetNumberOfCombinations(), 11u);
    EXPECT_EQ(complement.suits.mask | ako.suits.mask, 0x7BDEu);
    EXPECT_EQ(complement.suits.mask & ako.suits.mask, 0u);
}

TEST(LegacyCardAttributes, Descriptions) {
    legacy::CardAttributes x;
    x.value = legacy::ValueX;
    x.suit = legacy::SuitAny;
    x.determineDescriptionFromAttributes();
    // The second letter is the suit, so this A stands for SuitAny and not for an ace.
    EXPECT_EQ(x.description, "XA");

    legacy::CardAttributes ah;
    ah.description = "Ah";
    ah.determineAttributesFromDescription();
    EXPECT_EQ(ah.value, legacy::ValueA);
    EXPECT_EQ(ah.suit, legacy::SuitHearts);

    struct Bad {
        std::string description;
        std::string message;
    };
    // The rank is judged before the suit, and the message tells which of the two failed. A missing
    // letter fails like a wrong one, and a lower-case rank is not accepted.
    for (const Bad& bad : std::vector<Bad>{{"", "Invalid value description."},
                                           {"A", "Invalid suit description."},
                                           {"ah", "Invalid value description."},
                                           {"Ax", "Invalid suit description."},
                                           // a readable rank is not kept when the suit fails
                                           {"Kx", "Invalid suit description."}}) {
        legacy::CardAttributes c;
        c.description = bad.description;
        try {
            c.determineAttributesFromDescription();
            // Reached only when nothing was thrown; without it a call that accepts bad input would
            // pass unnoticed.
            ADD_FAILURE() << bad.description;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), bad.message);
        }
        // Only "Kx" can reveal a rank that was kept, since for "A" and "Ax" the rank read would be
        // ValueA anyway.
        EXPECT_EQ(c.value, legacy::ValueA);
    }
    try {
        legacy::getDescriptionFromValue(static_cast<legacy::Value>(14));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid card value.");
    }
    legacy::CardAttributes badSuit;
    badSuit.value = legacy::ValueK;
    // The value is valid, so the throw below can only come from the suit.
    badSuit.suit = static_cast<legacy::Suit>(7);
    EXPECT_THROW(badSuit.determineDescriptionFromAttributes(), std::runtime_error);
    EXPECT_TRUE(badSuit.description.empty());  // a failing suit leaves the description as it was

    // The cards are random, so many draws are made to give an out-of-range value a chance to show.
    // The description must already be filled in, one letter each for rank and suit.
    for (int i = 0; i < 200; ++i) {
        const auto random = legacy::generateRandomCardAttributes();
        EXPECT_LE(random.value, legacy::Value2);
        EXPECT_GE(random.suit, legacy::SuitDiamonds);
        EXPECT_LE(random.suit, legacy::SuitClubs);
        EXPECT_EQ(random.description.size(), 2u);
    }
}
