#pragma once

// The colours of a range family's weight groups, sorted by weight (thousandths, 1000 = 100 %).
//
// An entry whose pair has usesColor false stands for a removed colour: the entry stays but reads
// as absent.
//
// Lifetime: inserting an entry may move every stored pair (a flat map keeps its entries in one
// contiguous block). That is why AddColor returns the stored pair by value; a pointer from
// GetColor is valid only until the next AddColor, MoveColor or RemoveAllColors on this storage.

#include <boost/container/flat_map.hpp>

#include "backend/range/tree/colorPair.h"

namespace backend::range {

class WeightGroupColorStorage {
public:
    using Container = boost::container::flat_map<int, ColorPair>;
    using const_iterator = Container::const_iterator;

    // Stores the six components of the pair for the weight (the entry is created at its sorted
    // place when missing) with usesColor true, whatever the given pair's flag; returns the stored
    // pair.
    ColorPair AddColor(int weight, const ColorPair& color);
    // Marks the weight's entry as without colour; the entry stays.
    void RemoveColor(int weight);
    void RemoveAllColors();
    // The stored pair when the weight has an entry with colour, null otherwise.
    const ColorPair* GetColor(int weight) const;
    // Moves the colour of one weight to another: the source entry is marked without colour and its
    // components are stored at the target with usesColor true. Throws std::out_of_range when the
    // source weight has no entry.
    void MoveColor(int from, int to);

    // All entries in ascending weight, entries without colour included.
    const_iterator WeightGroupColorPairBegin() const { return colors.begin(); }
    const_iterator WeightGroupColorPairEnd() const { return colors.end(); }

    bool operator==(const WeightGroupColorStorage& other) const { return colors == other.colors; }
    bool operator!=(const WeightGroupColorStorage& other) const { return !(*this == other); }

private:
    Container colors;
};

}  // namespace backend::range
