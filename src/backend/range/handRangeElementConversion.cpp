/*
 * Translates starting hands between characters, small masks and the engine's 64-bit card masks. A
 * suit-pair mask uses bit 4 * first suit + second suit, with the higher card's suit first; a card
 * mask holds four 13-bit rank blocks, one per suit. The functions keep no state and can be called
 * in any order. Those that build card masks and those that take hands apart rely on the same suit
 * order, so the literal masks below must change together with it.
 */
#include "backend/range/handRangeElementConversion.h"

#include <cassert>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/intensiveCalculations/cards.h"

namespace backend::range::handRangeElementConversion {

namespace {

namespace ic = backend::intensiveCalculations;
using ic::kSuitLetters;
constexpr char kRankLettersHighFirst[] = "AKQJT98765432";
constexpr unsigned long long kSuitBlock = 0x1FFFULL;

unsigned long long suitBlock(int suit) {
    return kSuitBlock << (13 * suit);
}

using ic::suitField;

// The mask must not be 0: the clz and ctz builtins are undefined there and the asserts vanish
// under NDEBUG, so callers test first. For 0x1800, 19 leading zeros give 31 - 19 = 12, the ace.
int highestBit(unsigned mask) {
    assert(mask != 0);
    return 31 - __builtin_clz(mask);
}
int lowestBit(unsigned mask) {
    assert(mask != 0);
    return __builtin_ctz(mask);
}

}  // namespace

unsigned charToValue(char c) {
    const int rank = ic::rankOfLetter(c);
    return rank == ic::kNoLetter ? 0 : 1u << rank;
}

unsigned suitClassToSuits(Element::Suits::SuitClass suitClass) {
    switch (suitClass) {
        case Element::Suits::offsuit:
            return Element::Suits::offsuitMask;
        case Element::Suits::suited:
            return Element::Suits::suitedMask;
        case Element::Suits::pair:
            return Element::Suits::pairMask;
    }
    return 0;
}

Element::Suits::SuitClass charToSuitClass(char c) {
    if (c == 's') return Element::Suits::suited;
    if (c == 'p') return Element::Suits::pair;
    return Element::Suits::offsuit;
}

// The letter order matters: "dh" is bit 4 * 0 + 1, 0x0002, while "hd" is bit 4 * 1 + 0, 0x0010.
unsigned charsToDoubleSuit(const std::string& text) {
    if (text.size() != 2) return 0;
    const int first = ic::suitOfLetter(text[0]);
    const int second = ic::suitOfLetter(text[1]);
    if (first == ic::kNoLetter || second == ic::kNoLetter) return 0;
    return 1u << (4 * first + second);
}

std::string doubleSuitToChars(unsigned suit) {
    // suit & (suit - 1) clears the lowest set bit, so a nonzero result means more than one pair.
    if (suit == 0 || suit > 0x8000 || (suit & (suit - 1)) != 0) return "dummy";
    const int bit = lowestBit(suit);
    return std::string{kSuitLetters[bit / 4], kSuitLetters[bit % 4]};
}

unsigned stringToSuits(const std::string& text) {
    unsigned suits = 0;
    // The bound skips an odd last character; "dhds" gives 0x0002 | 0x0004 = 0x0006.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        suits |= charsToDoubleSuit(text.substr(i, 2));
    }
    return suits;
}

std::string valueToString(unsigned values) {
    values &= 0x1FFF;
    std::string text;
    for (int rank = 12; rank >= 0; --rank) {
        if (values & (1u << rank)) text.push_back(kRankLettersHighFirst[12 - rank]);
    }
    if (text.size() == 1) text.push_back(text[0]);
    return text;
}

std::string suitsToString(unsigned suits, bool explicitOnly) {
    if (!explicitOnly) {
        if (suits == Element::Suits::pairMask) return "";
        if (suits == Element::Suits::suitedMask) return "s";
        if (suits == Element::Suits::offsuitMask) return "o";
    }
    std::string text;
    for (int bit = 0; bit < 16; ++bit) {
        if (suits & (1u << bit)) {
            text.push_back(kSuitLetters[bit / 4]);
            text.push_back(kSuitLetters[bit % 4]);
        }
    }
    return text;
}

// Compares with what maxSuits leaves of the class, so a reduced class still gets its short name:
// with suits and maxSuits both 0x7BD0 the result is "o", where suitsToString would spell out nine
// pairs. The test for 0 keeps an empty selection from matching an empty maximum.
std::string suitsToStringConsideringSuitClass(unsigned suits, unsigned maxSuits,
                                              Element::Suits::SuitClass suitClass) {
    if (suits != 0) {
        if (suitClass == Element::Suits::offsuit &&
            suits == (maxSuits & Element::Suits::offsuitMask)) {
            return "o";
        }
        if (suitClass == Element::Suits::suited &&
            suits == (maxSuits & Element::Suits::suitedMask)) {
            return "s";
        }
        if (suitClass == Element::Suits::pair && suits == (maxSuits & Element::Suits::pairMask)) {
            return "";
        }
    }
    return suitsToString(suits, true);
}

// Ranks count from the ace here (0 is 'A', 12 is '2'), opposite to the rank bits, and suitBit is a
// one-bit mask, not a bit number: (0, 1, 2) gives A, K and "dh".
Element createElement(int rank1, int rank2, int suitBit) {
    auto letter = [](int rank) {
        return rank >= 0 && rank < 13 ? kRankLettersHighFirst[rank] : '\0';
    };
    return Element(letter(rank1), letter(rank2), doubleSuitToChars(static_cast<unsigned>(suitBit)));
}

unsigned long long valueToBinaryMask(unsigned values) {
    const unsigned long long block = values & kSuitBlock;
    return block | (block << 13) | (block << 26) | (block << 39);
}

std::pair<unsigned long long, unsigned long long> suitToBinaryMask(unsigned suit) {
    if (suit == 0 || suit > 0x8000 || (suit & (suit - 1)) != 0) return {0, 0};
    const int bit = lowestBit(suit);
    return {suitBlock(bit / 4), suitBlock(bit % 4)};
}

// values & (~values + 1) isolates the lowest set bit. For 0x1800 that is the king, and the rest
// yields the ace; a pair leaves no rest, so both masks show the same rank.
std::pair<unsigned long long, unsigned long long> valuesToBinaryMasks(unsigned values) {
    values &= 0x1FFF;
    if (values == 0) return {0, 0};
    const unsigned lower = values & (~values + 1);
    const unsigned rest = values & ~lower;
    const unsigned higher = rest == 0 ? lower : (rest & (~rest + 1));
    return {valueToBinaryMask(higher), valueToBinaryMask(lower)};
}

// For ace-king and "dh" (bit 1) the mask is bit 12 for the ace of diamonds plus bit 13 + 11 = 24
// for the king of hearts. A pair must come without suited bits, as both halves would then be the
// same card.
void elementToBinary(unsigned values, unsigned suits, std::vector<unsigned long long>& out) {
    values &= 0x1FFF;
    if (values == 0) return;
    const int high = highestBit(values);
    const int low = lowestBit(values);
    for (int bit = 0; bit < 16; ++bit) {
        if (suits & (1u << bit)) {
            const int firstSuit = bit / 4;
            const int secondSuit = bit % 4;
            out.push_back((1ULL << (13 * firstSuit + high)) | (1ULL << (13 * secondSuit + low)));
        }
    }
}

unsigned boardTypeToValues(const unsigned long long& cards) {
    return suitField(cards, 0) | suitField(cards, 1) | suitField(cards, 2) | suitField(cards, 3);
}

// Expects exactly two cards. One occupied block means a suited hand; otherwise comparing the
// blocks compares the ranks, and the higher one names the first suit. Equal ranks fail the "<"
// test and so take the lower suit first, which matches pairMask: AdAh gives 0x0002.
unsigned boardTypeToSuits(const unsigned long long& hand) {
    const unsigned d = suitField(hand, 0);
    const unsigned h = suitField(hand, 1);
    const unsigned s = suitField(hand, 2);
    const unsigned c = suitField(hand, 3);
    if (!d && !h && !s) return 0x8000;
    if (!d && !h && !c) return 0x0400;
    if (!d && !s && !c) return 0x0020;
    if (!h && !s && !c) return 0x0001;
    if (d && h) return d < h ? 0x0010 : 0x0002;
    if (d && s) return d < s ? 0x0100 : 0x0004;
    if (d && c) return d < c ? 0x1000 : 0x0008;
    if (h && s) return h < s ? 0x0200 : 0x0040;
    if (h && c) return h < c ? 0x2000 : 0x0080;
    if (s && c) return s < c ? 0x4000 : 0x0800;
    return 0;
}

// Suited hands must be sorted out before, since two ranks count as offsuit whatever their suits.
Element::Suits::SuitClass nonSuitedBoardTypeToSuitClass(const unsigned long long& hand) {
    const unsigned values = boardTypeToValues(hand);
    return (values != 0 && (values & (values - 1)) == 0) ? Element::Suits::pair
                                                         : Element::Suits::offsuit;
}

unsigned elementBoardCardSuitIntersection(const Element& element, const unsigned long long& card) {
    const unsigned values = static_cast<unsigned>(element.values.values) & 0x1FFF;
    const unsigned cardRanks = boardTypeToValues(card);
    // Also returns for an element without ranks, which highestBit below must not receive.
    if ((cardRanks & values) == 0) return 0;
    const unsigned top = 1u << highestBit(values);
    // A pair can hold the card in either position, so its masks list the three pairs naming the
    // suit. Otherwise the card's rank fixes the position: for ace-king with maxSuits 0x7BDE, the
    // ace of diamonds gives 0x000F & 0x7BDE = 0x000E, the king of diamonds 0x1111 & 0x7BDE =
    // 0x1110.
    static constexpr unsigned pairMasks[4] = {0x000E, 0x00C2, 0x0844, 0x0888};
    static constexpr unsigned firstSuitMasks[4] = {0x000F, 0x00F0, 0x0F00, 0xF000};
    static constexpr unsigned secondSuitMasks[4] = {0x1111, 0x2222, 0x4444, 0x8888};
    int suit = 0;
    while (suit < 3 && suitField(card, suit) == 0) ++suit;
    unsigned mask = 0;
    if (values == top) {
        mask = pairMasks[suit];
    } else if (cardRanks == top) {
        mask = firstSuitMasks[suit];
    } else {
        mask = secondSuitMasks[suit];
    }
    return mask & static_cast<unsigned>(element.suits.maxSuits);
}

unsigned long long mergeCards(const std::vector<unsigned long long>& cards) {
    unsigned long long merged = 0;
    for (const auto card : cards) merged |= card;
    return merged;
}

}  // namespace backend::range::handRangeElementConversion
