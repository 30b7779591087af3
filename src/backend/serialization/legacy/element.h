#pragma once
// A starting-hand class of the previous generation's range model with the combinations of it
// that are included.
//
// Rank mask: '2' bit 0 ... 'A' bit 12. Suit-pair mask: bit 4 * (suit of the higher card) +
// (suit of the lower card), suits d h s c = 0 to 3; in a pair the smaller suit comes first.
// Elements sort by rank mask, the suited class before the offsuit one, so the 169 classes take
// the positions pair h*h, suited h*h+2l+1, offsuit h*h+2l+2 (AA 144, AKo 168). This order is
// not the grid index of the current model's classes.
#include <cstdint>
#include <string>
#include <vector>

namespace backend::serialization::legacy {

class Element {
public:
    struct Values {
        unsigned values = 0;

        Values() = default;
        Values(char first, char second);
        explicit Values(unsigned mask) : values(mask) {}

        bool operator<(const Values& other) const { return values < other.values; }
        bool operator>(const Values& other) const { return values > other.values; }
        bool operator==(const Values& other) const { return values == other.values; }
        std::string GetString() const;
        bool IsPair() const;
    };

    struct Suits {
        enum SuitClass : unsigned { offsuit = 0, suited = 1, pair = 2 };
        static constexpr unsigned offsuitMask = 0x7BDE;
        static constexpr unsigned suitedMask = 0x8421;
        static constexpr unsigned pairMask = 0x08CE;

        unsigned mask = 0;
        unsigned maxSuits = 0;
        SuitClass suitClass = offsuit;

        Suits() = default;
        explicit Suits(SuitClass suitClass);
        Suits(const std::string& suitText, SuitClass suitClass);
        Suits(unsigned mask, SuitClass suitClass);

        // Mask or maximum differ; the class is not compared.
        bool operator!=(const Suits& other) const {
            return mask != other.mask || maxSuits != other.maxSuits;
        }
        // Always the list of two-letter names.
        std::string GetString() const;
        std::string GetStringConsideringMaxSuits() const;
        void Fill() { mask = maxSuits; }
    };

    Values values;
    Suits suits;
    bool suited = false;

    Element() = default;
    // A lookup key: no combinations, maximum 0.
    Element(Values values, bool suited);
    Element(char first, char second, Suits::SuitClass suitClass);
    // Pair for equal characters, else suited when the text starts with two equal letters, else
    // offsuit; the mask is read from the text and not bounded by the class.
    Element(char first, char second, const std::string& suitText);
    // The class and the one combination of a two-card mask.
    explicit Element(std::uint64_t hand);
    Element(Values values, Suits suits, bool suited);

    // Class identity: rank mask and suited flag only.
    bool operator==(const Element& other) const {
        return values.values == other.values.values && suited == other.suited;
    }
    bool operator!=(const Element& other) const { return !(*this == other); }
    bool operator<(const Element& other) const {
        if (values.values != other.values.values) return values.values < other.values.values;
        return suited && !other.suited;
    }

    unsigned GetNumberOfCombinations() const;
    Element GetComplement() const;
    std::string GetString(bool wholeClass) const;
    std::string GetStringConsideringMaxSuits() const;
    std::string GetStringWithCombinationsConsideringMaxSuits() const;
    void GetBinaryHands(std::vector<std::uint64_t>& hands) const;
    unsigned GetNumberOfSpontaneousDiscountedCombinations(std::vector<std::uint64_t> cards) const;
};

}  // namespace backend::serialization::legacy
