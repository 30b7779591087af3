#pragma once

// A card described by a rank letter and a suit letter, as the range editors name cards.

#include <string>

namespace backend::range {

// Position in "AKQJT98765432X": a lower value is a higher rank, X stands for any rank.
enum Value : int {
    ValueA = 0,
    ValueK = 1,
    ValueQ = 2,
    ValueJ = 3,
    ValueT = 4,
    Value9 = 5,
    Value8 = 6,
    Value7 = 7,
    Value6 = 8,
    Value5 = 9,
    Value4 = 10,
    Value3 = 11,
    Value2 = 12,
    ValueX = 13
};

// 'A' any suit, 'd', 'h', 's', 'c' the four suits, 'S' suited, 'O' offsuit.
enum Suit : int {
    SuitAny = 0,
    SuitDiamonds = 1,
    SuitHearts = 2,
    SuitSpades = 3,
    SuitClubs = 4,
    SuitSuited = 5,
    SuitOffsuit = 6
};

// Throws std::runtime_error("Invalid value description.") for any character outside
// "AKQJT98765432X".
Value getValueFromDescription(char description);
// Throws std::runtime_error("Invalid suit description.") for any character outside "AdhscSO".
Suit getSuitFromDescription(char description);
// Throws std::runtime_error("Invalid card value.") for values outside 0 to 13.
char getDescriptionFromValue(Value value);
// Throws std::runtime_error("Invalid suit value.") for values outside 0 to 6.
char getDescriptionFromSuit(Suit suit);

struct CardAttributes {
    Value value = ValueA;
    Suit suit = SuitAny;
    std::string description;

    // value and suit from the first and second character of the description; when either fails,
    // neither changes.
    void determineAttributesFromDescription();
    // description from value and suit (the value is checked first); when either fails, the
    // description stays.
    void determineDescriptionFromAttributes();
};

// By value number, then by suit number: an ace sorts before a king.
bool operator<(const CardAttributes& a, const CardAttributes& b);

// A random card (never X, suit d, h, s or c) from the calling thread's generator.
CardAttributes generateRandomCardAttributes();

}  // namespace backend::range
