#pragma once
// Card descriptions of the previous generation's range model: a rank character and a suit
// character, with the wildcard rank X and the suit letters A (any), S (suited) and O (offsuit).
#include <string>

namespace backend::serialization::legacy {

// Position in "AKQJT98765432X": a smaller number is a higher rank; X is any rank.
enum Value : int {
    ValueA = 0, ValueK, ValueQ, ValueJ, ValueT, Value9, Value8, Value7, Value6, Value5, Value4,
    Value3, Value2, ValueX
};

// Position in "AdhscSO".
enum Suit : int {
    SuitAny = 0, SuitDiamonds, SuitHearts, SuitSpades, SuitClubs, SuitSuited, SuitOffsuit
};

// std::runtime_error "Invalid value description." for a character outside "AKQJT98765432X".
Value getValueFromDescription(char description);
// std::runtime_error "Invalid suit description." for a character outside "AdhscSO".
Suit getSuitFromDescription(char description);
// std::runtime_error "Invalid card value." above 13.
char getDescriptionFromValue(Value value);
// std::runtime_error "Invalid suit value." above 6.
char getDescriptionFromSuit(Suit suit);

struct CardAttributes {
    Value value = ValueA;
    Suit suit = SuitAny;
    std::string description;

    // Reads value and suit from the first two characters of the description; a missing
    // character reads as the character with code 0 (and so fails).
    void determineAttributesFromDescription();
    // Writes the description from value (checked first) and suit.
    void determineDescriptionFromAttributes();
};

// By value number, then by suit number.
bool operator<(const CardAttributes& a, const CardAttributes& b);

// A random card A to 2 of suit d, h, s or c, drawn from the calling thread's generator.
CardAttributes generateRandomCardAttributes();

}  // namespace backend::serialization::legacy
