/*
 * Maps single card letters to the Value and Suit enumerations and back by delegating to the
 * current model and casting the result. The card methods build on these helpers, so a description
 * and its two fields are converted one way or the other on demand; changing one side does not
 * update the other by itself.
 */
#include "backend/serialization/legacy/cardAttributes.h"

#include <random>

#include "backend/range/cardAttributes.h"
#include "backend/range/randomSource.h"

namespace backend::serialization::legacy {

// The card letters and their checks are those of the current model; the two enumerations number
// the letters alike.

Value getValueFromDescription(char description) {
    return static_cast<Value>(backend::range::getValueFromDescription(description));
}

Suit getSuitFromDescription(char description) {
    return static_cast<Suit>(backend::range::getSuitFromDescription(description));
}

char getDescriptionFromValue(Value value) {
    return backend::range::getDescriptionFromValue(static_cast<backend::range::Value>(value));
}

char getDescriptionFromSuit(Suit suit) {
    return backend::range::getDescriptionFromSuit(static_cast<backend::range::Suit>(suit));
}

void CardAttributes::determineAttributesFromDescription() {
    // A missing character becomes '\0', so a short description is not indexed past its end and the
    // letter conversion decides what happens.
    const char first = description.size() > 0 ? description[0] : '\0';
    const char second = description.size() > 1 ? description[1] : '\0';
    // Both letters are converted before either field is assigned, so an exception from either
    // conversion leaves the card's old value and suit together.
    const Value newValue = getValueFromDescription(first);
    const Suit newSuit = getSuitFromDescription(second);
    value = newValue;
    suit = newSuit;
}

void CardAttributes::determineDescriptionFromAttributes() {
    const char v = getDescriptionFromValue(value);
    const char s = getDescriptionFromSuit(suit);
    description = std::string{v, s};
}

bool operator<(const CardAttributes& a, const CardAttributes& b) {
    if (a.value != b.value) return a.value < b.value;
    return a.suit < b.suit;
}

CardAttributes generateRandomCardAttributes() {
    auto& engine = backend::range::threadRandomEngine();
    CardAttributes card;
    // Both bounds are inclusive: 13 values times 4 suits gives 52 equally likely cards.
    card.value = static_cast<Value>(std::uniform_int_distribution<int>(0, 12)(engine));
    card.suit = static_cast<Suit>(std::uniform_int_distribution<int>(1, 4)(engine));
    card.determineDescriptionFromAttributes();
    return card;
}

}  // namespace backend::serialization::legacy
