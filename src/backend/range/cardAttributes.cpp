#include "backend/range/cardAttributes.h"

#include <random>
#include <stdexcept>

#include "backend/range/randomSource.h"

namespace backend::range {

namespace {
constexpr char kValueLetters[] = "AKQJT98765432X";
constexpr char kSuitLetters[] = "AdhscSO";
}  // namespace

Value getValueFromDescription(char description) {
    for (int i = 0; i < 14; ++i) {
        if (kValueLetters[i] == description) return static_cast<Value>(i);
    }
    throw std::runtime_error("Invalid value description.");
}

Suit getSuitFromDescription(char description) {
    for (int i = 0; i < 7; ++i) {
        if (kSuitLetters[i] == description) return static_cast<Suit>(i);
    }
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
    return kSuitLetters[s];
}

void CardAttributes::determineAttributesFromDescription() {
    // operator[] at size() yields '\0', which both conversions reject.
    const char valueLetter = description.empty() ? '\0' : description[0];
    const char suitLetter = description.size() < 2 ? '\0' : description[1];
    value = getValueFromDescription(valueLetter);
    suit = getSuitFromDescription(suitLetter);
}

void CardAttributes::determineDescriptionFromAttributes() {
    description.clear();
    description.push_back(getDescriptionFromValue(value));
    description.push_back(getDescriptionFromSuit(suit));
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
