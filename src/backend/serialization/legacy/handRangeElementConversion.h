#pragma once
// Conversions between rank and suit characters, rank masks, suit-pair masks and 64-bit card
// masks (bit 13 * suit + rank) of the previous generation's range model. None of them fails;
// what they do not know adds 0.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend/serialization/legacy/element.h"

namespace backend::serialization::legacy {

class HandRange;

namespace HandRangeElementConversion {

unsigned charToValue(char c);
Element::Suits::SuitClass charToSuitClass(char c);
unsigned suitClassToSuits(Element::Suits::SuitClass suitClass);
// One of the sixteen lower-case two-letter names: its bit value; 0 otherwise.
unsigned charsToSuit(const std::string& text);
unsigned stringToSuits(const std::string& text);
std::string valueToString(unsigned values);
std::string suitsToString(unsigned suits, bool listAlways);
std::string suitsToStringConsideringSuitClass(unsigned suits, unsigned maxSuits,
                                              Element::Suits::SuitClass suitClass);
std::uint64_t valueToBinaryMask(unsigned values);
std::pair<std::uint64_t, std::uint64_t> valuesToBinaryMasks(unsigned values);
std::pair<std::uint64_t, std::uint64_t> suitToBinaryMask(unsigned suit);
void elementToBinary(unsigned values, unsigned suits, std::vector<std::uint64_t>& out);
unsigned boardTypeToValues(const std::uint64_t& cards);
unsigned boardTypeToSuits(const std::uint64_t& hand);
Element::Suits::SuitClass nonSuitedBoardTypeToSuitClass(const std::uint64_t& hand);
unsigned elementBoardCardSuitIntersection(const Element& element, const std::uint64_t& card);

// The board's cards (two-character pieces, "Invalid card." for a piece that is none), then the
// cards that every combination of the range holds, in ascending bit order.
std::vector<std::uint64_t> exclusiveCardsByBoardAndExclusiveRange(const std::string& board,
                                                                  const HandRange* range);
std::uint64_t exclusiveCardsMergedByBoardAndExclusiveRange(const std::string& board,
                                                           const HandRange* range);

}  // namespace HandRangeElementConversion

}  // namespace backend::serialization::legacy
