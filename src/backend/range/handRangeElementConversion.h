#pragma once

// Conversions between the encodings of a starting-hand class (rank mask, suit-pair mask, suit
// class) and rank and suit characters, suit-pair texts and the engine's 64-bit card masks.
// Nothing here throws for values outside its domain except where stated.

#include <string>
#include <utility>
#include <vector>

#include "backend/range/element.h"

namespace backend::range {

class HandRange;

namespace handRangeElementConversion {

// Rank bit of a rank character ('2' 0x0001 ... 'A' 0x1000); 0 for any other character.
unsigned charToValue(char c);
// Full mask of a suit class: offsuit 0x7BDE, suited 0x8421, pair 0x08CE; 0 otherwise.
unsigned suitClassToSuits(Element::Suits::SuitClass suitClass);
// 's' suited, 'p' pair, anything else offsuit.
Element::Suits::SuitClass charToSuitClass(char c);
// One-bit suit-pair value of one of the sixteen two-letter texts ("dh" 0x0002); 0 otherwise.
unsigned charsToDoubleSuit(const std::string& text);
// Two-letter text of a one-bit suit-pair value; "dummy" for anything else.
std::string doubleSuitToChars(unsigned suit);
// OR over the two-character pieces of the text.
unsigned stringToSuits(const std::string& text);
// Rank letters from 'A' down to '2'; a single rank twice; "" for 0.
std::string valueToString(unsigned values);
// "", "s" or "o" for the full pair, suited or offsuit masks (unless explicitOnly), otherwise the
// concatenated texts of the set bits.
std::string suitsToString(unsigned suits, bool explicitOnly);
std::string suitsToStringConsideringSuitClass(unsigned suits, unsigned maxSuits,
                                              Element::Suits::SuitClass suitClass);
// The element of "AKQJT98765432"[rank1] and [rank2] with the suit text of suitBit.
Element createElement(int rank1, int rank2, int suitBit);

// The ranks in all four suit blocks.
unsigned long long valueToBinaryMask(unsigned values);
// (whole block of the bit's first suit, whole block of its second suit); (0, 0) otherwise.
std::pair<unsigned long long, unsigned long long> suitToBinaryMask(unsigned suit);
// (higher rank in all suits, lower rank in all suits).
std::pair<unsigned long long, unsigned long long> valuesToBinaryMasks(unsigned values);
// Appends one two-card mask per set bit of suits, in ascending bit order.
void elementToBinary(unsigned values, unsigned suits, std::vector<unsigned long long>& out);
// Rank mask of all cards.
unsigned boardTypeToValues(const unsigned long long& cards);
// One-bit suit-pair value of a two-card hand (higher card's suit first; in a pair lower suit
// first).
unsigned boardTypeToSuits(const unsigned long long& hand);
Element::Suits::SuitClass nonSuitedBoardTypeToSuitClass(const unsigned long long& hand);
// The combinations of the element's maxSuits that use the given card.
unsigned elementBoardCardSuitIntersection(const Element& element, const unsigned long long& card);
unsigned long long mergeCards(const std::vector<unsigned long long>& cards);

// The cards that the board and a player's fixed hand take away: the board's cards (text cut into
// two-character pieces, "Invalid card." for a piece that is no card), then the cards common to
// every hand of the range's weight group 1000 (none when that AND is empty).
std::vector<unsigned long long> exclusiveCardsByBoardAndExclusiveRange(const std::string& board,
                                                                       const HandRange* range);
unsigned long long exclusiveCardsMergedByBoardAndExclusiveRange(const std::string& board,
                                                                const HandRange* range);

}  // namespace handRangeElementConversion
}  // namespace backend::range
