/*
 * Builds starting-hand elements from characters, suit texts or a two-card mask, and turns them
 * back into text, masks and counts. Each constructor settles the rank mask, the suit class and the
 * included combinations, then derives the grid index from ranks and suitedness. Reading and
 * writing of single ranks and suit pairs is left to the conversion functions. The text methods
 * share two helpers, one for the short class form and one that spells out each combination; they
 * differ in which mask counts as complete.
 */
#include "backend/range/element.h"

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/range/handRangeElementConversion.h"

namespace backend::range {

namespace conv = handRangeElementConversion;

namespace {

using backend::intensiveCalculations::kSuitLetters;

// The mask of all suit pairs of a class, used both as the default maxSuits and as the measure of a
// complete class.
int fullMask(Element::Suits::SuitClass suitClass) {
    return static_cast<int>(conv::suitClassToSuits(suitClass));
}

// ranks[0], first suit, ranks[1], second suit of one suit-pair bit.
void appendExplicitHand(std::string& out, const std::string& ranks, int bit) {
    out.push_back(ranks[0]);
    out.push_back(kSuitLetters[bit / 4]);
    out.push_back(ranks[1]);
    out.push_back(kSuitLetters[bit % 4]);
}

// A pair gets no suffix, since its two equal letters already name the class.
std::string classForm(const std::string& ranks, Element::Suits::SuitClass suitClass) {
    switch (suitClass) {
        case Element::Suits::suited:
            return ranks + "s";
        case Element::Suits::offsuit:
            return ranks + "o";
        case Element::Suits::pair:
            break;
    }
    return ranks;
}

// Walks the 16 bits upwards, so the order of hands is fixed. Ranks AK with mask 0x0012 has bits 1
// and 4 set, giving AdKh and then AhKd; the separator goes before every hand but the first, the
// suffix after each.
std::string explicitForm(const std::string& ranks, int mask, const char* separator,
                         const char* suffix) {
    std::string out;
    for (int bit = 0; bit < 16; ++bit) {
        if ((mask & (1 << bit)) == 0) continue;
        if (!out.empty()) out += separator;
        appendExplicitHand(out, ranks, bit);
        out += suffix;
    }
    return out;
}

}  // namespace

// ----- Values -----

Element::Values::Values(char first, char second)
    : values(static_cast<int>(conv::charToValue(first) | conv::charToValue(second))) {}

std::string Element::Values::GetString() const {
    return conv::valueToString(static_cast<unsigned>(values));
}

// Two equal characters set the same bit, so a pair has exactly one rank bit; an empty mask is no
// pair.
bool Element::Values::IsPair() const {
    return globals::numberOfSetBits(values) == 1;
}

// ----- Suits -----

Element::Suits::Suits(SuitClass suitClass)
    : suits(0), maxSuits(fullMask(suitClass)), suitClass(suitClass) {}

Element::Suits::Suits(const std::string& suitText, SuitClass suitClass)
    : suits(static_cast<int>(conv::stringToSuits(suitText))),
      maxSuits(fullMask(suitClass)),
      suitClass(suitClass) {}

// The given mask is stored as it is and not cut down to the class.
Element::Suits::Suits(int suits, SuitClass suitClass)
    : suits(suits), maxSuits(fullMask(suitClass)), suitClass(suitClass) {}

std::string Element::Suits::GetString() const {
    return conv::suitsToString(static_cast<unsigned>(suits), true);
}

std::string Element::Suits::GetStringConsideringMaxSuits() const {
    return conv::suitsToStringConsideringSuitClass(static_cast<unsigned>(suits),
                                                   static_cast<unsigned>(maxSuits), suitClass);
}

// ----- Element -----

Element::Element(Values values, bool suited)
    : values(values), suits(), suited(suited), index(Index(values, suited)) {}

Element::Element(char first, char second, Suits::SuitClass suitClass)
    : values(first, second),
      suits(suitClass),
      suited(suitClass == Suits::suited),
      index(Index(this->values, suited)) {}

namespace {
// Equal ranks decide first, then only the first suit pair of the text: "ddhh" is suited, while
// "dhdd" and an empty text are offsuit.
Element::Suits::SuitClass suitClassOfText(char first, char second, const std::string& suitText) {
    if (first == second) return Element::Suits::pair;
    if (suitText.size() >= 2 && suitText[0] == suitText[1]) return Element::Suits::suited;
    return Element::Suits::offsuit;
}
}  // namespace

Element::Element(char first, char second, const std::string& suitText)
    : values(first, second), suits(suitText, suitClassOfText(first, second, suitText)) {
    // The class is known only after suits has been built, so suitedness and index are filled in
    // here.
    suited = suits.suitClass == Suits::suited;
    index = Index(values, suited);
}

Element::Element(const unsigned long long& hand)
    : values(static_cast<int>(conv::boardTypeToValues(hand))) {
    const unsigned bit = conv::boardTypeToSuits(hand);
    Suits::SuitClass suitClass;
    // Equal suits sit at bits 4 * s + s, that is 0, 5, 10 and 15, which make up suitedMask. Other
    // hands need their ranks to tell a pair from an offsuit hand.
    if (bit & Suits::suitedMask) {
        suitClass = Suits::suited;
    } else {
        suitClass = conv::nonSuitedBoardTypeToSuitClass(hand);
    }
    suits = Suits(static_cast<int>(bit), suitClass);
    suited = suitClass == Suits::suited;
    index = Index(values, suited);
}

Element::Element(Values values, Suits suits, bool suited)
    : values(values), suits(suits), suited(suited), index(Index(values, suited)) {}

// Aces are rank 12 and kings 11, so AKs gives 13 * 12 + 11 = 167 and AKo 13 * 11 + 12 = 155. For a
// pair low equals high, so both formulas agree: AA gives 168 whatever suited says.
int Element::Index(const Values& values, bool suited) {
    const unsigned mask = static_cast<unsigned>(values.values) & 0x1FFF;
    if (mask == 0) return -1;
    const int low = __builtin_ctz(mask);
    const int high = 31 - __builtin_clz(mask);
    return suited ? 13 * high + low : 13 * low + high;
}

Element Element::GetComplement() const {
    Element complement = *this;
    // The XOR yields the missing combinations as long as suits lies within maxSuits: 0x0001 out of
    // 0x8421 becomes 0x8420.
    complement.suits.suits = suits.suits ^ suits.maxSuits;
    return complement;
}

int Element::GetNumberOfCombinations() const {
    return globals::numberOfSetBits(suits.suits);
}

void Element::GetBinaryHands(std::vector<unsigned long long>& hands) const {
    conv::elementToBinary(static_cast<unsigned>(values.values), static_cast<unsigned>(suits.suits),
                          hands);
}

int Element::GetNumberOfSpontaneousDiscountedCombinations(
    std::vector<unsigned long long> cards) const {
    const int included = GetNumberOfCombinations();
    if (included == 0) return 0;
    unsigned blocked = 0;
    for (const auto card : cards) {
        // The blocked combinations are joined as bits, so one that two cards block is taken off
        // once.
        blocked |= conv::elementBoardCardSuitIntersection(*this, card) &
                   static_cast<unsigned>(suits.suits);
    }
    return included - globals::numberOfSetBits(static_cast<int>(blocked));
}

std::string Element::GetString(bool wholeClass) const {
    if (!wholeClass && suits.suits == 0) return "";
    const std::string ranks = values.GetString();
    // Both rank letters are needed below, because the explicit form reads ranks[0] and ranks[1].
    if (ranks.size() < 2) return "";
    const int own = fullMask(suits.suitClass);
    const int mask = wholeClass ? own : suits.suits;
    if (mask == own) return classForm(ranks, suits.suitClass);
    return explicitForm(ranks, mask, ",", "");
}

std::string Element::GetStringConsideringMaxSuits() const {
    if (suits.suits == 0) return "";
    const std::string ranks = values.GetString();
    if (ranks.size() < 2) return "";
    // Complete here means everything maxSuits leaves of the class. With suits and maxSuits both
    // 0x8420, AK gives AKs here, while GetString spells out AhKh,AsKs,AcKc.
    if (suits.suits == (fullMask(suits.suitClass) & suits.maxSuits)) {
        return classForm(ranks, suits.suitClass);
    }
    return explicitForm(ranks, suits.suits, ",", "");
}

std::string Element::GetStringWithCombinationsConsideringMaxSuits() const {
    if (suits.suits == 0) return "";
    const std::string ranks = values.GetString();
    if (ranks.size() < 2) return "";
    if (suits.suits == (fullMask(suits.suitClass) & suits.maxSuits)) {
        return classForm(ranks, suits.suitClass) + " (" +
               std::to_string(GetNumberOfCombinations()) + ")";
    }
    return explicitForm(ranks, suits.suits, ", ", " (1)");
}

}  // namespace backend::range
