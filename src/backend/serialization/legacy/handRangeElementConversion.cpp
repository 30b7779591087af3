/*
 * Lets the legacy range types use the current model's encodings: nearly every function passes its
 * arguments on and casts or copies where the two sides' types differ. Suit classes above pair are
 * answered here or sent down another route before a cast can happen. The last two functions do
 * work of their own: one lists the board's cards and the cards shared by all hands of a legacy
 * range, and the other merges that list into one mask.
 */
#include "backend/serialization/legacy/handRangeElementConversion.h"

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/serialization/legacy/handRange.h"

namespace backend::serialization::legacy::HandRangeElementConversion {

// The encodings are those of the current model (same rank bits, suit-pair bits and card
// masks), so the conversions hand over to it.
namespace current = backend::range::handRangeElementConversion;
using CurrentSuitClass = backend::range::Element::Suits::SuitClass;

unsigned charToValue(char c) {
    return current::charToValue(c);
}

Element::Suits::SuitClass charToSuitClass(char c) {
    return static_cast<Element::Suits::SuitClass>(current::charToSuitClass(c));
}

unsigned suitClassToSuits(Element::Suits::SuitClass suitClass) {
    // Answered before the cast, so the current model is not handed a class above pair; such a
    // class has no suits.
    if (suitClass > Element::Suits::pair) return 0;
    return current::suitClassToSuits(static_cast<CurrentSuitClass>(suitClass));
}

unsigned charsToSuit(const std::string& text) {
    return current::charsToDoubleSuit(text);
}

unsigned stringToSuits(const std::string& text) {
    // A trailing single character is a piece of its own and names nothing.
    return current::stringToSuits(text);
}

std::string valueToString(unsigned values) {
    return current::valueToString(values);
}

std::string suitsToString(unsigned suits, bool listAlways) {
    return current::suitsToString(suits, listAlways);
}

std::string suitsToStringConsideringSuitClass(unsigned suits, unsigned maxSuits,
                                              Element::Suits::SuitClass suitClass) {
    // A class above pair cannot be weighed against maxSuits, so its suits are written out in full
    // instead.
    if (suitClass > Element::Suits::pair) return current::suitsToString(suits, true);
    return current::suitsToStringConsideringSuitClass(suits, maxSuits,
                                                      static_cast<CurrentSuitClass>(suitClass));
}

std::uint64_t valueToBinaryMask(unsigned values) {
    return current::valueToBinaryMask(values);
}

std::pair<std::uint64_t, std::uint64_t> valuesToBinaryMasks(unsigned values) {
    return current::valuesToBinaryMasks(values);
}

std::pair<std::uint64_t, std::uint64_t> suitToBinaryMask(unsigned suit) {
    return current::suitToBinaryMask(suit);
}

void elementToBinary(unsigned values, unsigned suits, std::vector<std::uint64_t>& out) {
    // std::uint64_t and unsigned long long can be distinct types, and then a vector of one cannot
    // be passed as a vector of the other. The hands are collected here and appended, which keeps
    // what out already holds.
    std::vector<unsigned long long> hands;
    current::elementToBinary(values, suits, hands);
    out.insert(out.end(), hands.begin(), hands.end());
}

unsigned boardTypeToValues(const std::uint64_t& cards) {
    const unsigned long long mask = cards;
    return current::boardTypeToValues(mask);
}

unsigned boardTypeToSuits(const std::uint64_t& hand) {
    const unsigned long long mask = hand;
    return current::boardTypeToSuits(mask);
}

Element::Suits::SuitClass nonSuitedBoardTypeToSuitClass(const std::uint64_t& hand) {
    const unsigned long long mask = hand;
    return static_cast<Element::Suits::SuitClass>(current::nonSuitedBoardTypeToSuitClass(mask));
}

unsigned elementBoardCardSuitIntersection(const Element& element, const std::uint64_t& card) {
    // The low 13 bits stand for the ranks; an element with none of them set meets no card.
    if ((element.values.values & 0x1FFF) == 0) return 0;
    // Only ranks and maxSuits go into the key. The suits selected in element.suits.mask are left
    // behind, so the result does not depend on them.
    backend::range::Element key;
    key.values.values = static_cast<int>(element.values.values);
    key.suits.maxSuits = static_cast<int>(element.suits.maxSuits);
    const unsigned long long mask = card;
    return current::elementBoardCardSuitIntersection(key, mask);
}

std::vector<std::uint64_t> exclusiveCardsByBoardAndExclusiveRange(const std::string& board,
                                                                  const HandRange* range) {
    std::vector<std::uint64_t> cards;
    // Two characters make a card: "AhKd2c" is read as Ah, Kd and 2c.
    for (std::size_t i = 0; i < board.size(); i += 2) {
        cards.push_back(backend::intensiveCalculations::getIndexByCards(board.substr(i, 2)));
    }
    if (range != nullptr) {
        const std::vector<std::uint64_t> hands = HandRangeBinaryAccessor(*range).GetHandsBinary();
        std::uint64_t common = 0;
        // Without hands, common stays 0. Starting from all ones would report the whole deck as
        // shared.
        if (!hands.empty()) {
            // All ones is the neutral start for AND: the hands AhKd and AhQc leave just the bit of
            // Ah.
            common = ~std::uint64_t{0};
            for (const auto hand : hands) {
                common &= hand;
                // A bit once cleared cannot return, so the remaining hands need no look.
                if (common == 0) break;
            }
        }
        // A shared card that is also on the board is listed a second time; the merged form below
        // is unaffected, because OR ignores repeats.
        for (int bit = 0; bit < 52; ++bit) {
            if (common & (std::uint64_t{1} << bit)) cards.push_back(std::uint64_t{1} << bit);
        }
    }
    return cards;
}

std::uint64_t exclusiveCardsMergedByBoardAndExclusiveRange(const std::string& board,
                                                           const HandRange* range) {
    std::uint64_t merged = 0;
    for (const auto card : exclusiveCardsByBoardAndExclusiveRange(board, range)) merged |= card;
    return merged;
}

}  // namespace backend::serialization::legacy::HandRangeElementConversion
