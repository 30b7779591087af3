#include "backend/range/cardAttributes.h"

#include <random>
#include <stdexcept>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/range/randomSource.h"

namespace backend::range {

namespace {
namespace ic = backend::intensiveCalculations;
constexpr char kValueLetters[] = "AKQJT98765432X";
constexpr char kAttributeSuitLetters[] = "AdhscSO";
}  // namespace

Value getValueFromDescription(char description) {
    // The card letters (ace first), then X for any value.
    if (description == 'X') return ValueX;
    const int rank = ic::highFirstRankOfLetter(description);
    if (rank == ic::kNoLetter) throw std::runtime_error("Invalid value description.");
    return static_cast<Value>(rank);
}

Suit getSuitFromDescription(char description) {
    // A any suit, the card letters d h s c as 1 to 4, S suited, O offsuit.
    const int suit = ic::suitOfLetter(description);
    if (suit != ic::kNoLetter) return static_cast<Suit>(suit + 1);
    if (description == 'A') return SuitAny;
    if (description == 'S') return SuitSuited;
    if (description == 'O') return SuitOffsuit;
    throw std::runtime_error("Invalid suit description.");
}

char getDescriptionFromValue(Value value) {
    const int v = static_cast<int>(value);
    if (v < 0 || v > 13) throw std::runtime_error("Invalid card value.");
    return kValueLetters[v];
}

char getDescriptionFromSuit(Suit suit) {
    const int s = static_cast<int>(suit);
    if (s < 0 || s > 6) throw std::runtime_error("Invalid suit value.");
    return kAttributeSuitLetters[s];
}

void CardAttributes::determineAttributesFromDescription() {
    // A missing character reads as '\0', which both conversions reject. Both are read before
    // either is stored: a description that fails changes nothing.
    const char valueLetter = description.empty() ? '\0' : description[0];
    const char suitLetter = description.size() < 2 ? '\0' : description[1];
    const Value newValue = getValueFromDescription(valueLetter);
    const Suit newSuit = getSuitFromDescription(suitLetter);
    value = newValue;
    suit = newSuit;
}

void CardAttributes::determineDescriptionFromAttributes() {
    // Both letters are made before the description changes.
    const char valueLetter = getDescriptionFromValue(value);
    const char suitLetter = getDescriptionFromSuit(suit);
    description = std::string{valueLetter, suitLetter};
}

bool operator<(const CardAttributes& a, const CardAttributes& b) {
    if (a.value != b.value) return static_cast<int>(a.value) < static_cast<int>(b.value);
    return static_cast<int>(a.suit) < static_cast<int>(b.suit);
}

CardAttributes generateRandomCardAttributes() {
    std::uniform_int_distribution<int> valueDistribution(0, 12);
    std::uniform_int_distribution<int> suitDistribution(1, 4);
    auto& engine = threadRandomEngine();
    CardAttributes attributes;
    attributes.value = static_cast<Value>(valueDistribution(engine));
    attributes.suit = static_cast<Suit>(suitDistribution(engine));
    attributes.determineDescriptionFromAttributes();
    return attributes;
}

}  // namespace backend::range
