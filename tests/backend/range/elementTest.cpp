/*
 * Checks how cards and starting hands turn into text, numbers and bit masks, and back again. An
 * element joins a mask of ranks, a 16-bit mask of suit combinations and an index in a 13 by 13
 * grid; the conversion functions translate each of these to letters or to 52-bit card masks. The
 * tests pin fixed values first and then run through whole sets, such as the 169 classes or the
 * list of two-card hands, to show that the steps agree. Two numberings of ranks meet here: card
 * values count down from the ace at 0, while rank masks count up from the deuce at bit 0.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backend/range/cardAttributes.h"
#include "backend/range/element.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/rangeTestHelpers.h"

namespace {

using backend::range::CardAttributes;
using backend::range::Element;
using rangetest::card;
using rangetest::expectRuntimeError;
using rangetest::hand;
namespace conv = backend::range::handRangeElementConversion;
using SC = Element::Suits::SuitClass;

// ----- Card descriptions -----

TEST(CardAttributesTest, DescriptionsConvertBothWays) {
    // Setting the text alone does not change value and suit; they follow only when
    // determineAttributesFromDescription is called. The opposite direction below works the same
    // way.
    CardAttributes ah;
    ah.description = "Ah";
    ah.determineAttributesFromDescription();
    EXPECT_EQ(ah.value, 0);
    EXPECT_EQ(ah.suit, 2);

    // The position of a letter is its number: A is 0, 2 is 12, and X, which is no real rank, is
    // 13.
    const std::string values = "AKQJT98765432X";
    for (int v = 0; v < 14; ++v) {
        EXPECT_EQ(backend::range::getValueFromDescription(values[v]), v);
        EXPECT_EQ(backend::range::getDescriptionFromValue(static_cast<backend::range::Value>(v)),
                  values[v]);
    }
    // d, h, s and c are 1 to 4. The capitals around them, A at 0 and S and O at 5 and 6, are not
    // suits of real cards, so upper and lower case s mean different things.
    const std::string suits = "AdhscSO";
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(backend::range::getSuitFromDescription(suits[s]), s);
        EXPECT_EQ(backend::range::getDescriptionFromSuit(static_cast<backend::range::Suit>(s)),
                  suits[s]);
    }

    CardAttributes xs;
    xs.value = backend::range::ValueX;
    xs.suit = backend::range::SuitSuited;
    xs.determineDescriptionFromAttributes();
    EXPECT_EQ(xs.description, "XS");
}

TEST(CardAttributesTest, InvalidDescriptionsThrow) {
    struct Case {
        std::string description;
        std::string message;
    };
    // Letters are case-sensitive: a is no rank and D is no suit. The rank is checked first, so an
    // empty text reports the value, while a lone A gets as far as the missing suit.
    const std::vector<Case> cases = {
        {"1h", "Invalid value description."}, {"ah", "Invalid value description."},
        {"Ax", "Invalid suit description."},  {"AD", "Invalid suit description."},
        {"", "Invalid value description."},   {"A", "Invalid suit description."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        CardAttributes attributes;
        attributes.description = c.description;
        expectRuntimeError([&] { attributes.determineAttributesFromDescription(); }, c.message);
    }
    // 14 and 7 are the first numbers past the two lists; the -1 further down tests the lower end.
    expectRuntimeError(
        [] { backend::range::getDescriptionFromValue(static_cast<backend::range::Value>(14)); },
        "Invalid card value.");
    expectRuntimeError(
        [] { backend::range::getDescriptionFromSuit(static_cast<backend::range::Suit>(7)); },
        "Invalid suit value.");
    CardAttributes bad;
    bad.value = static_cast<backend::range::Value>(-1);
    expectRuntimeError([&] { bad.determineDescriptionFromAttributes(); }, "Invalid card value.");
}

TEST(CardAttributesTest, OrderAndRandomCards) {
    auto make = [](const std::string& d) {
        CardAttributes a;
        a.description = d;
        a.determineAttributesFromDescription();
        return a;
    };
    // Rank decides before suit, with the ace first: Ac comes before Kd although c has a higher
    // number than d. Equal ranks fall back on the suit, and a card is not less than itself, as
    // sorted containers require.
    EXPECT_TRUE(make("Ac") < make("Kd"));
    EXPECT_FALSE(make("Kd") < make("Ac"));
    EXPECT_TRUE(make("Ad") < make("Ah"));
    EXPECT_FALSE(make("Ah") < make("Ah"));

    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const CardAttributes random = backend::range::generateRandomCardAttributes();
        // These limits keep out X as a rank and the three capitals as suits, so that only real
        // cards are drawn.
        ASSERT_GE(random.value, 0);
        ASSERT_LE(random.value, 12);
        ASSERT_GE(random.suit, 1);
        ASSERT_LE(random.suit, 4);
        // Passing the text through make also sends it through the parser, which throws on a letter
        // it does not know.
        ASSERT_EQ(random.description, make(random.description).description);
        seen.insert(random.description);
    }
    EXPECT_GT(seen.size(), 40u);  // all 52 cards are reachable
}

// ----- Element -----

TEST(ElementTest, GridIndices) {
    struct Case {
        char first, second;
        bool suited;
        int index;
    };
    // With ranks counted from 0 for the deuce, an offsuit hand has index 13 * low + high and a
    // suited one 13 * high + low. AK offsuit is 13 * 11 + 12 = 155, suited 13 * 12 + 11 = 167. The
    // last two cases show that the order of the ranks does not matter.
    const std::vector<Case> cases = {{'2', '2', false, 0},  {'3', '2', false, 1},
                                     {'A', '2', false, 12}, {'3', '2', true, 13},
                                     {'3', '3', false, 14}, {'A', 'K', false, 155},
                                     {'A', 'K', true, 167}, {'A', 'A', false, 168},
                                     {'K', 'A', true, 167}, {'2', 'A', false, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.first) + c.second);
        EXPECT_EQ(Element::Index(Element::Values(c.first, c.second), c.suited), c.index);
    }
    // Without ranks there is no place in the grid, and -1 says so.
    EXPECT_EQ(Element::Index(Element::Values(0), false), -1);

    // Every class of the grid has its own index.
    std::set<int> indices;
    const std::string ranks = "23456789TJQKA";
    for (int i = 0; i < 13; ++i) {
        for (int j = 0; j < 13; ++j) {
            // Choosing suited for i < j and offsuit for i > j puts each pair of positions on its
            // own cell, so one formula, 13 * j + i, covers both. The set at the end proves that no
            // two classes share an index.
            const SC suitClass = i == j ? SC::pair : (i < j ? SC::suited : SC::offsuit);
            const Element element(ranks[i], ranks[j], suitClass);
            EXPECT_EQ(element.index, 13 * j + i);
            indices.insert(element.index);
        }
    }
    EXPECT_EQ(indices.size(), 169u);
}

TEST(ElementTest, ConstructorsAndSuitMasks) {
    const Element aks('A', 'K', SC::suited);
    // Each rank is one bit from 0x0001 for the deuce to 0x1000 for the ace, so A and K give 0x1000
    // + 0x0800.
    EXPECT_EQ(aks.values.values, 0x1800);
    // Naming a class fixes what is possible (maxSuits) but selects nothing. Of the 16
    // combinations, the suited ones dd, hh, ss and cc sit at bits 0, 5, 10 and 15, which gives
    // 0x8421.
    EXPECT_EQ(aks.suits.suits, 0);
    EXPECT_EQ(aks.suits.maxSuits, 0x8421);
    EXPECT_TRUE(aks.suited);
    EXPECT_EQ(aks.index, 167);

    const Element offsuitText('A', 'K', std::string("dhhd"));
    // A combination's bit is 4 * first suit + second suit, with d, h, s, c as 0 to 3. dh is bit 1
    // and hd bit 4, together 0x12; for unequal ranks they are different hands.
    EXPECT_EQ(offsuitText.suits.suits, 0x12);
    EXPECT_EQ(offsuitText.suits.maxSuits, 0x7BDE);
    EXPECT_EQ(offsuitText.suits.suitClass, SC::offsuit);
    EXPECT_EQ(offsuitText.index, 155);

    const Element suitedText('A', 'K', std::string("hhss"));
    EXPECT_EQ(suitedText.suits.suitClass, SC::suited);
    EXPECT_EQ(suitedText.suits.suits, 0x420);

    const Element pairText('Q', 'Q', std::string("dh"));
    EXPECT_EQ(pairText.suits.suitClass, SC::pair);
    // A pair has six combinations, since dh and hd are the same two cards; only the form with the
    // lower suit first has a bit in 0x08CE.
    EXPECT_EQ(pairText.suits.maxSuits, 0x08CE);
    EXPECT_EQ(pairText.index, 14 * 10);

    // Built from ranks and a suited flag, the element has its index but no suit masks: enough to
    // look up a class, not to list hands.
    const Element key(Element::Values('A', 'K'), true);
    EXPECT_EQ(key.index, 167);
    EXPECT_EQ(key.suits.maxSuits, 0);

    const Element defaultElement;
    EXPECT_EQ(defaultElement.index, -1);
    EXPECT_EQ(defaultElement.values.values, 0);
    EXPECT_FALSE(defaultElement.suited);

    // Equality looks at ranks and included combinations only.
    Element a('A', 'K', SC::suited);
    Element b('A', 'K', SC::offsuit);
    // Suited and offsuit AK compare equal here because neither has a combination selected; class
    // and maxSuits are not compared.
    EXPECT_EQ(a, b);
    b.suits.suits = 1;
    EXPECT_NE(a, b);
}

TEST(ElementTest, ElementOfTwoCardHand) {
    struct Case {
        std::string hand;
        int index;
        int suits;
        SC suitClass;
    };
    // The higher rank's suit comes first, whatever the order of the text: 2c3d is read as 3d2c, so
    // d then c gives bit 3, 0x0008. In a pair the lower suit comes first, so AdAh and AhAd both
    // give bit 1.
    const std::vector<Case> cases = {
        {"AhKd", 155, 0x0010, SC::offsuit},       {"KdAh", 155, 0x0010, SC::offsuit},
        {"AdKh", 155, 0x0002, SC::offsuit},       {"AdAh", 168, 0x0002, SC::pair},
        {"AhAd", 168, 0x0002, SC::pair},          {"AhKh", 167, 0x0020, SC::suited},
        {"7s2s", 13 * 5 + 0, 0x0400, SC::suited}, {"2c3d", 1, 0x0008, SC::offsuit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        const Element element(hand(c.hand));
        EXPECT_EQ(element.index, c.index);
        EXPECT_EQ(element.suits.suitClass, c.suitClass);
        EXPECT_EQ(element.suits.suits, c.suits);
        // The element's single combination is the hand itself.
        std::vector<unsigned long long> masks;
        element.GetBinaryHands(masks);
        ASSERT_EQ(masks.size(), 1u);
        EXPECT_EQ(masks[0], hand(c.hand));
    }
}

TEST(ElementTest, Texts) {
    Element aks('A', 'K', SC::suited);
    aks.suits.Fill();
    // A fully selected class shrinks to its short name. A partial one is listed hand by hand in
    // bit order, unless the argument true asks for the class name regardless of the selection.
    EXPECT_EQ(aks.GetString(false), "AKs");
    aks.suits.suits = 0x0421;  // dd, hh, ss
    EXPECT_EQ(aks.GetString(false), "AdKd,AhKh,AsKs");
    EXPECT_EQ(aks.GetString(true), "AKs");

    Element ako('A', 'K', SC::offsuit);
    EXPECT_EQ(ako.GetString(true), "AKo");
    // With nothing selected the list form is empty, while the class form above still gives AKo.
    EXPECT_EQ(ako.GetString(false), "");
    ako.suits.suits = 0x08CE;  // the six combinations a pair would have
    EXPECT_EQ(ako.GetString(false), "AdKh,AdKs,AdKc,AhKs,AhKc,AsKc");
    ako.suits.suits = 0x0002;
    // This text carries a count in brackets for each item: 1 for a single hand, 6 for the full
    // pair further down.
    EXPECT_EQ(ako.GetStringWithCombinationsConsideringMaxSuits(), "AdKh (1)");
    ako.suits.suits = 0x0012;
    EXPECT_EQ(ako.GetStringWithCombinationsConsideringMaxSuits(), "AdKh (1), AhKd (1)");
    EXPECT_EQ(ako.GetStringConsideringMaxSuits(), "AdKh,AhKd");

    Element aa('A', 'A', SC::pair);
    aa.suits.suits = 0x0802;  // dh and sc
    EXPECT_EQ(aa.GetString(false), "AdAh,AsAc");
    aa.suits.Fill();
    EXPECT_EQ(aa.GetString(false), "AA");
    EXPECT_EQ(aa.GetStringConsideringMaxSuits(), "AA");
    EXPECT_EQ(aa.GetStringWithCombinationsConsideringMaxSuits(), "AA (6)");

    // Class form relative to a restricted maxSuits.
    Element restricted('A', 'K', SC::suited);
    // Only AdKd and AhKh are allowed now, and both are selected. Measured against this maximum the
    // class is complete and reads AKs, whereas GetString measures against all four suited hands
    // and lists the two.
    restricted.suits.maxSuits = 0x0021;
    restricted.suits.suits = 0x0021;
    EXPECT_EQ(restricted.GetStringConsideringMaxSuits(), "AKs");
    EXPECT_EQ(restricted.GetString(false), "AdKd,AhKh");
    EXPECT_EQ(restricted.suits.GetStringConsideringMaxSuits(), "s");
    EXPECT_EQ(restricted.suits.GetString(), "ddhh");

    EXPECT_EQ(Element::Values('A', 'K').GetString(), "AK");
    EXPECT_EQ(Element::Values('T', '9').GetString(), "T9");
    // A pair has only one rank bit set, and the text doubles the letter.
    EXPECT_EQ(Element::Values('A', 'A').GetString(), "AA");
    EXPECT_EQ(Element::Values(0).GetString(), "");
    EXPECT_TRUE(Element::Values('A', 'A').IsPair());
    EXPECT_FALSE(Element::Values('A', 'K').IsPair());
}

TEST(ElementTest, ComplementCountAndCardRemoval) {
    Element aks('A', 'K', SC::suited);
    aks.suits.suits = 0x0001;
    const Element complement = aks.GetComplement();
    // The complement is taken within maxSuits: 0x8421 without bit 0 leaves 0x8420, so no offsuit
    // combination slips in.
    EXPECT_EQ(complement.suits.suits, 0x8420);
    EXPECT_EQ(complement.GetNumberOfCombinations(), 3);

    aks.suits.Fill();
    // Ah rules out AhKh and Ks rules out AsKs, leaving 2 of 4. The element's own selection is not
    // part of the check, only the number returned.
    EXPECT_EQ(aks.GetNumberOfSpontaneousDiscountedCombinations({card("Ah"), card("Ks")}), 2);
    EXPECT_EQ(aks.GetNumberOfSpontaneousDiscountedCombinations({}), 4);
    // A combination blocked by two cards counts once.
    EXPECT_EQ(aks.GetNumberOfSpontaneousDiscountedCombinations({card("Ah"), card("Kh")}), 3);

    // Brute force over every class and every card.
    const std::string ranks = "23456789TJQKA";
    for (int i = 0; i < 13; ++i) {
        for (int j = 0; j < 13; ++j) {
            const SC suitClass = i == j ? SC::pair : (i < j ? SC::suited : SC::offsuit);
            Element element(ranks[i], ranks[j], suitClass);
            element.suits.Fill();
            std::vector<unsigned long long> masks;
            element.GetBinaryHands(masks);
            for (int c = 0; c < 52; ++c) {
                const unsigned long long dead = 1ULL << c;
                int expected = 0;
                // The expected number is counted on the real card masks, independent of the suit
                // arithmetic. Cards whose rank is not in the class are included and must remove
                // nothing.
                for (const auto m : masks) expected += (m & dead) == 0;
                ASSERT_EQ(element.GetNumberOfSpontaneousDiscountedCombinations({dead}), expected);
            }
        }
    }
}

// ----- Conversions -----

TEST(ElementConversionTest, CharactersAndTexts) {
    // Rank masks count up from the deuce, unlike card values, where the ace is 0. An unknown
    // letter gives an empty mask and does not throw, and lower case counts as unknown.
    EXPECT_EQ(conv::charToValue('2'), 0x0001u);
    EXPECT_EQ(conv::charToValue('A'), 0x1000u);
    EXPECT_EQ(conv::charToValue('X'), 0u);
    EXPECT_EQ(conv::charToValue('a'), 0u);
    // x names no class and comes out as offsuit.
    EXPECT_EQ(conv::charToSuitClass('x'), SC::offsuit);
    EXPECT_EQ(conv::charToSuitClass('s'), SC::suited);
    EXPECT_EQ(conv::charToSuitClass('p'), SC::pair);
    EXPECT_EQ(conv::suitClassToSuits(SC::offsuit), 0x7BDEu);
    EXPECT_EQ(conv::suitClassToSuits(SC::suited), 0x8421u);
    EXPECT_EQ(conv::suitClassToSuits(SC::pair), 0x08CEu);
    EXPECT_EQ(conv::suitClassToSuits(static_cast<SC>(7)), 0u);

    // The list is in bit order, first letter slowest: sd is 4 * 2 + 0 = bit 8.
    const std::vector<std::string> texts = {"dd", "dh", "ds", "dc", "hd", "hh", "hs", "hc",
                                            "sd", "sh", "ss", "sc", "cd", "ch", "cs", "cc"};
    for (unsigned bit = 0; bit < 16; ++bit) {
        EXPECT_EQ(conv::charsToDoubleSuit(texts[bit]), 1u << bit);
        EXPECT_EQ(conv::doubleSuitToChars(1u << bit), texts[bit]);
    }
    // A single combination must be exactly two known letters, or the result is 0. stringToSuits
    // below takes pairs of letters instead and ignores a leftover one, so dhh still gives dh.
    EXPECT_EQ(conv::charsToDoubleSuit("dhh"), 0u);
    EXPECT_EQ(conv::charsToDoubleSuit("dx"), 0u);
    EXPECT_EQ(conv::stringToSuits("dhh"), 0x0002u);
    EXPECT_EQ(conv::stringToSuits("dhhd"), 0x0012u);
    EXPECT_EQ(conv::stringToSuits(""), 0u);
    // Only a mask with exactly one of the 16 bits has a two-letter text. Two bits, none, or a bit
    // beyond the range give the placeholder.
    EXPECT_EQ(conv::doubleSuitToChars(0x0003), "dummy");
    EXPECT_EQ(conv::doubleSuitToChars(0), "dummy");
    EXPECT_EQ(conv::doubleSuitToChars(0x10000), "dummy");

    // The ranks here are card values, so 0 and 1 mean A and K. The mask must hold a single
    // combination; 0x0003 holds two, so the element keeps its ranks and index but gets no suits.
    const Element empty = conv::createElement(0, 1, 0x0003);
    EXPECT_EQ(empty.index, 155);
    EXPECT_EQ(empty.suits.suits, 0);
    const Element adkh = conv::createElement(0, 1, 0x0002);
    EXPECT_EQ(adkh.GetString(false), "AdKh");
    EXPECT_EQ(conv::createElement(0, 0, 0x0002).GetString(false), "AdAh");
    EXPECT_EQ(conv::createElement(1, 0, 0x0020).GetString(false), "AhKh");

    EXPECT_EQ(conv::valueToString(0x1001), "A2");
    EXPECT_EQ(conv::valueToString(0x0100), "TT");
    EXPECT_EQ(conv::valueToString(0), "");
    // The full set of a pair has no suffix, so its short text is empty; with true the combinations
    // are written out even for a full set.
    EXPECT_EQ(conv::suitsToString(0x08CE, false), "");
    EXPECT_EQ(conv::suitsToString(0x08CE, true), "dhdsdchshcsc");
    EXPECT_EQ(conv::suitsToString(0x8421, false), "s");
    EXPECT_EQ(conv::suitsToString(0x7BDE, false), "o");
    EXPECT_EQ(conv::suitsToString(0x0012, false), "dhhd");
    EXPECT_EQ(conv::suitsToStringConsideringSuitClass(0x8421, 0x8421, SC::suited), "s");
    // The letter s is used only when the class is suited. The same mask under offsuit is spelled
    // out, and for a pair both the full set and the empty one give an empty text.
    EXPECT_EQ(conv::suitsToStringConsideringSuitClass(0x8421, 0x8421, SC::offsuit), "ddhhsscc");
    EXPECT_EQ(conv::suitsToStringConsideringSuitClass(0x08CE, 0xFFFF, SC::pair), "");
    EXPECT_EQ(conv::suitsToStringConsideringSuitClass(0, 0xFFFF, SC::pair), "");
}

TEST(ElementConversionTest, CardMasks) {
    EXPECT_EQ(conv::valueToBinaryMask(0x1000), card("Ad") | card("Ah") | card("As") | card("Ac"));
    const auto hd = conv::suitToBinaryMask(0x0010);
    // Each suit fills 13 neighbouring bits of a card mask: diamonds from bit 0, hearts from bit
    // 13. The pair keeps the order of the combination, so hd puts hearts first.
    EXPECT_EQ(hd.first, 0x3FFE000ULL);
    EXPECT_EQ(hd.second, 0x1FFFULL);
    // Two combinations at once cannot be told apart in one pair of masks, so both halves are zero.
    EXPECT_EQ(conv::suitToBinaryMask(0x0011),
              (std::pair<unsigned long long, unsigned long long>(0, 0)));
    // The higher rank comes first, matching the order of the suit letters. For a pair both halves
    // are the same four cards, and the suits alone separate them.
    const auto ak = conv::valuesToBinaryMasks(0x1800);
    EXPECT_EQ(ak.first, conv::valueToBinaryMask(0x1000));
    EXPECT_EQ(ak.second, conv::valueToBinaryMask(0x0800));
    const auto aa = conv::valuesToBinaryMasks(0x1000);
    EXPECT_EQ(aa.first, aa.second);
    EXPECT_EQ(conv::valuesToBinaryMasks(0),
              (std::pair<unsigned long long, unsigned long long>(0, 0)));

    std::vector<unsigned long long> out;
    conv::elementToBinary(0x1800, 0x0002, out);
    // Results are appended to out, not written over it, so the hand of the first call is still
    // there.
    conv::elementToBinary(0x1000, 0x0800, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], hand("AdKh"));
    EXPECT_EQ(out[1], hand("AsAc"));

    // Works for any number of cards here: A, K and 7 give 0x1000 + 0x0800 + 0x0020.
    EXPECT_EQ(conv::boardTypeToValues(hand("AhKd") | card("7c")), 0x1820u);
    EXPECT_EQ(conv::boardTypeToSuits(hand("KdAh")), 0x0010u);
    EXPECT_EQ(conv::boardTypeToSuits(hand("AdAh")), 0x0002u);
    EXPECT_EQ(conv::boardTypeToSuits(hand("7s2s")), 0x0400u);
    // An empty hand gives bit 15, the same bit as cc, so the result alone does not tell the two
    // apart.
    EXPECT_EQ(conv::boardTypeToSuits(0), 0x8000u);
    EXPECT_EQ(conv::nonSuitedBoardTypeToSuitClass(hand("AdAh")), SC::pair);
    EXPECT_EQ(conv::nonSuitedBoardTypeToSuitClass(hand("AdKh")), SC::offsuit);

    Element ako('A', 'K', SC::offsuit);
    ako.suits.Fill();
    Element aks('A', 'K', SC::suited);
    aks.suits.Fill();
    Element qq('Q', 'Q', SC::pair);
    qq.suits.Fill();
    // Gives the selected combinations that contain the card. Kd is the second card of AK, so hd,
    // sd and cd match: bits 4, 8 and 12. In QQ the card can stand on either side, hence dh, hs and
    // hc for Qh.
    EXPECT_EQ(conv::elementBoardCardSuitIntersection(ako, card("Kd")), 0x1110u);
    EXPECT_EQ(conv::elementBoardCardSuitIntersection(aks, card("Ah")), 0x0020u);
    EXPECT_EQ(conv::elementBoardCardSuitIntersection(qq, card("Qh")), 0x00C2u);
    // A queen is in no AK hand, so nothing is removed.
    EXPECT_EQ(conv::elementBoardCardSuitIntersection(aks, card("Qh")), 0u);
    EXPECT_EQ(conv::mergeCards({}), 0u);
    EXPECT_EQ(conv::mergeCards({card("Ah"), card("Kd")}), hand("AhKd"));

    // Every two-card hand maps to one combination of its class and back.
    for (const auto h : rangetest::allHands()) {
        // The round trip proves that ranks and a single suit bit are enough to identify a hand,
        // including pairs, where only one order of the suits is used.
        const unsigned bit = conv::boardTypeToSuits(h);
        std::vector<unsigned long long> back;
        conv::elementToBinary(conv::boardTypeToValues(h), bit, back);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0], h);
    }
}

}  // namespace
