#pragma once

// One of the 169 starting-hand classes together with the two-card combinations of it that a
// range includes.
//
// Ranks: '2' is 0 ... 'A' is 12; a rank mask has bit r set for rank r.
// Suits: d 0, h 1, s 2, c 3. One combination of a class is one bit of a 16-bit suit-pair mask:
// bit = 4 * (suit of the first card) + (suit of the second card), the first card being the one of
// higher rank (in a pair the one of lower suit number).
// Grid index 0 to 168: pair 14 * l, suited 13 * h + l, offsuit 13 * l + h (l, h the lowest and
// highest rank of the class).

#include <string>
#include <vector>

namespace backend::range {

class Element {
public:
    struct Values {
        int values = 0;  // rank mask

        Values() = default;
        // The OR of the two characters' rank bits; a character that is no rank adds nothing.
        Values(char first, char second);
        explicit Values(int mask) : values(mask) {}

        bool operator<(const Values& other) const { return values < other.values; }
        bool operator>(const Values& other) const { return values > other.values; }
        bool operator==(const Values& other) const { return values == other.values; }
        bool operator!=(const Values& other) const { return values != other.values; }

        // Rank letters from high to low (AK); a single rank twice (AA); "" for an empty mask.
        std::string GetString() const;
        bool IsPair() const;
    };

    struct Suits {
        enum SuitClass : int { offsuit = 0, suited = 1, pair = 2 };

        static constexpr int offsuitMask = 0x7BDE;
        static constexpr int suitedMask = 0x8421;
        static constexpr int pairMask = 0x08CE;

        int suits = 0;     // included combinations
        int maxSuits = 0;  // combinations the class can hold
        SuitClass suitClass = offsuit;

        Suits() = default;
        explicit Suits(SuitClass suitClass);
        // Concatenated two-letter suit-pair texts such as "dhhd".
        Suits(const std::string& suitText, SuitClass suitClass);
        Suits(int suits, SuitClass suitClass);

        bool operator==(const Suits& other) const {
            return suits == other.suits && maxSuits == other.maxSuits;
        }
        bool operator!=(const Suits& other) const { return !(*this == other); }

        // The two-letter texts of all included combinations in ascending bit order.
        std::string GetString() const;
        // "o", "s" or "" when every combination of the class (within maxSuits) is included,
        // otherwise the concatenated texts.
        std::string GetStringConsideringMaxSuits() const;
        void Fill() { suits = maxSuits; }
    };

    Values values;
    Suits suits;
    bool suited = false;
    int index = -1;

    // A default element: no ranks, no combinations, offsuit, index -1.
    Element() = default;
    // A grid-position key: suits and maxSuits 0.
    Element(Values values, bool suited);
    // The class of two rank characters without any combination.
    Element(char first, char second, Suits::SuitClass suitClass);
    // A pair for equal characters, else suited when the text starts with two equal letters,
    // else offsuit; the combinations are parsed from the text.
    Element(char first, char second, const std::string& suitText);
    // The class and single combination of a two-card mask of the engine's card encoding.
    explicit Element(const unsigned long long& hand);
    Element(Values values, Suits suits, bool suited);

    // Grid index 0 to 168; -1 for an empty rank mask (which callers must not pass).
    static int Index(const Values& values, bool suited);

    // Rank mask and included combinations only.
    bool operator==(const Element& other) const {
        return values.values == other.values.values && suits.suits == other.suits.suits;
    }
    bool operator!=(const Element& other) const { return !(*this == other); }

    // A copy holding the class's other combinations.
    Element GetComplement() const;
    int GetNumberOfCombinations() const;
    // Appends every included combination as a two-card mask, in ascending bit order.
    void GetBinaryHands(std::vector<unsigned long long>& hands) const;
    // Included combinations that use none of the given cards.
    int GetNumberOfSpontaneousDiscountedCombinations(std::vector<unsigned long long> cards) const;

    // Class form (AKs, AKo, AA) when every combination is included (always with wholeClass),
    // otherwise the explicit hands (AdKh,AhKd); "" without combinations unless wholeClass.
    std::string GetString(bool wholeClass) const;
    std::string GetStringConsideringMaxSuits() const;
    // As above with the number of combinations: "AKs (4)" or "AdKh (1), AhKd (1)".
    std::string GetStringWithCombinationsConsideringMaxSuits() const;
};

}  // namespace backend::range
