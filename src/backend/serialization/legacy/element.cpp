/*
 * Builds starting-hand classes from characters, suit text or a two-card mask, and turns them back
 * into text, counts or binary hands. The conversion helpers supply the bit layouts; here
 * suits.mask says which combinations are held, while maxSuits bounds what the class can hold. The
 * text writers choose between a short class form and a list of single combinations, depending on
 * how many suit characters the helpers return.
 */
#include "backend/serialization/legacy/element.h"

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/serialization/legacy/handRangeElementConversion.h"

namespace backend::serialization::legacy {

namespace conv = HandRangeElementConversion;

Element::Values::Values(char first, char second)
    : values(conv::charToValue(first) | conv::charToValue(second)) {}

std::string Element::Values::GetString() const {
    return conv::valueToString(values);
}

// Equal ranks fall on the same bit when the constructor ORs them, so AA has one bit set and AK
// two.
bool Element::Values::IsPair() const {
    return globals::numberOfSetBits(static_cast<int>(values)) == 1;
}

Element::Suits::Suits(SuitClass suitClass)
    : mask(0), maxSuits(conv::suitClassToSuits(suitClass)), suitClass(suitClass) {}

Element::Suits::Suits(const std::string& suitText, SuitClass suitClass)
    : mask(conv::stringToSuits(suitText)),
      maxSuits(conv::suitClassToSuits(suitClass)),
      suitClass(suitClass) {}

Element::Suits::Suits(unsigned mask, SuitClass suitClass)
    : mask(mask), maxSuits(conv::suitClassToSuits(suitClass)), suitClass(suitClass) {}

std::string Element::Suits::GetString() const {
    return conv::suitsToString(mask, true);
}

std::string Element::Suits::GetStringConsideringMaxSuits() const {
    return conv::suitsToStringConsideringSuitClass(mask, maxSuits, suitClass);
}

// Enough for a search in an ordered set, because the comparison operators read only the rank mask
// and the suited flag.
Element::Element(Values values, bool suited) : values(values), suited(suited) {}

Element::Element(char first, char second, Suits::SuitClass suitClass)
    : values(first, second), suits(suitClass), suited(suitClass == Suits::suited) {}

namespace {

Element::Suits::SuitClass classOfText(char first, char second, const std::string& suitText) {
    // The rank test must come first: 'A', 'A' with the text "hh" is a pair, not a suited hand.
    if (first == second) return Element::Suits::pair;
    // Only the first two letters count: "hh" is suited, while "hd", a single letter and the empty
    // text are offsuit.
    if (suitText.size() >= 2 && suitText[0] == suitText[1]) return Element::Suits::suited;
    return Element::Suits::offsuit;
}

Element::Suits::SuitClass classOfHand(std::uint64_t hand) {
    const unsigned bit = conv::boardTypeToSuits(hand);
    // These are bits 0, 5, 10 and 15, that is 4 * s + s for the suits 0 to 3, where both cards
    // share a suit. Together they make up suitedMask.
    if (bit == 0x0001 || bit == 0x0020 || bit == 0x0400 || bit == 0x8000) {
        return Element::Suits::suited;
    }
    // A suit bit alone cannot separate the other two classes: bit 1 (dh) lies in both pairMask and
    // offsuitMask. The whole hand is therefore passed on.
    return conv::nonSuitedBoardTypeToSuitClass(hand);
}

}  // namespace

Element::Element(char first, char second, const std::string& suitText)
    : values(first, second), suits(suitText, classOfText(first, second, suitText)) {
    // The flag repeats suitClass because ordering and equality read the flag. If the two
    // disagreed, a lookup would find the wrong class or none.
    suited = suits.suitClass == Suits::suited;
}

Element::Element(std::uint64_t hand)
    : values(conv::boardTypeToValues(hand)),
      suits(conv::boardTypeToSuits(hand), classOfHand(hand)) {
    suited = suits.suitClass == Suits::suited;
}

Element::Element(Values values, Suits suits, bool suited)
    : values(values), suits(suits), suited(suited) {}

unsigned Element::GetNumberOfCombinations() const {
    // One bit is one combination, so a full mask counts 6 for a pair, 4 for a suited and 12 for an
    // offsuit class.
    return static_cast<unsigned>(globals::numberOfSetBits(static_cast<int>(suits.mask)));
}

Element Element::GetComplement() const {
    Element complement = *this;
    // XOR flips the bits of maxSuits: a suited 0x0021 becomes 0x8400. This is the complement only
    // while the mask lies within maxSuits.
    complement.suits.mask = suits.mask ^ suits.maxSuits;
    return complement;
}

namespace {

// The class text (at most one suit character) or the combinations r0 x r1 y joined by ",".
std::string writeElement(const std::string& ranks, const std::string& suitText,
                         const char* separator, const char* suffix) {
    std::string text;
    // Suit letters are taken in twos, one for each rank: ranks "AK" with "hdsc" and the separator
    // "," give "AhKd,AsKc".
    for (std::size_t i = 0; i + 1 < suitText.size(); i += 2) {
        if (!text.empty()) text += separator;
        text += ranks[0];
        text += suitText[i];
        text += ranks[1];
        text += suitText[i + 1];
        text += suffix;
    }
    return text;
}

}  // namespace

std::string Element::GetString(bool wholeClass) const {
    // An empty Element has no text unless the whole class is asked for; then the mask is ignored
    // and the class is named.
    if (!wholeClass && suits.mask == 0) return "";
    const std::string ranks = values.GetString();
    // The short class form only for the full mask of the Element's own class: an offsuit class
    // holding exactly the six combinations that make up a full pair mask (dh ds dc hs hc sc) is
    // listed, not written as the two-rank text that would mean all 16 combinations.
    const unsigned fullMask = conv::suitClassToSuits(suits.suitClass);
    const unsigned mask = wholeClass ? fullMask : suits.mask;
    const std::string suitText =
        conv::suitsToStringConsideringSuitClass(mask, fullMask, suits.suitClass);
    // At most one suit character means the short form, so "AK" and "s" give "AKs". The rank check
    // keeps writeElement from reading a second rank that is not there.
    if (suitText.size() <= 1 || ranks.size() < 2) return ranks + suitText;
    return writeElement(ranks, suitText, ",", "");
}

std::string Element::GetStringConsideringMaxSuits() const {
    if (suits.mask == 0) return "";
    const std::string ranks = values.GetString();
    // Fullness is judged here against the stored maxSuits, not against a mask derived again from
    // the class as in GetString.
    const std::string suitText = suits.GetStringConsideringMaxSuits();
    if (suitText.size() <= 1 || ranks.size() < 2) return ranks + suitText;
    return writeElement(ranks, suitText, ",", "");
}

std::string Element::GetStringWithCombinationsConsideringMaxSuits() const {
    if (suits.mask == 0) return "";
    const std::string ranks = values.GetString();
    const std::string suitText = suits.GetStringConsideringMaxSuits();
    if (suitText.size() <= 1 || ranks.size() < 2) {
        return ranks + suitText + " (" + std::to_string(GetNumberOfCombinations()) + ")";
    }
    // In a list each combination carries its own "(1)", as in "AhKd (1), AsKc (1)"; the short form
    // above carries the total instead.
    return writeElement(ranks, suitText, ", ", " (1)");
}

void Element::GetBinaryHands(std::vector<std::uint64_t>& hands) const {
    conv::elementToBinary(values.values, suits.mask, hands);
}

unsigned Element::GetNumberOfSpontaneousDiscountedCombinations(
    std::vector<std::uint64_t> cards) const {
    const unsigned n = GetNumberOfCombinations();
    if (n == 0) return 0;
    unsigned blocked = 0;
    for (const auto card : cards) {
        // Collecting bits with OR counts a combination met by several cards once: with 4 held and
        // intersections 0x0001 and 0x0021, the union has 2 bits and 2 remain.
        blocked |= suits.mask & conv::elementBoardCardSuitIntersection(*this, card);
    }
    return n - static_cast<unsigned>(globals::numberOfSetBits(static_cast<int>(blocked)));
}

}  // namespace backend::serialization::legacy
