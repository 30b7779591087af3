#pragma once

// Suit-relation classes of two hands on a flop.
//
// The two lookups sort a pair of two-card hands on a three-card flop into a class by how the
// hands' suits relate to each other and to the flop's suits. The class is the 0-based position of
// the first rule of the lookup's rule list that holds, or -1 when none holds. On one flop, two
// hand pairs with the same class and the same two rank sets have the same heads-up result over
// all turn and river cards, which is what the heads-up flop cache relies on.
//
// Both are pure functions of the three masks. They expect two cards per hand, three flop cards
// and no card twice, and do not check this.

#include <array>
#include <cstdint>

namespace backend::intensiveCalculations {

namespace suitRelation {

using BitTable = std::array<std::int32_t, 8192>;

namespace detail {
constexpr BitTable makeHighestBitTable() {
    BitTable t{};
    for (int m = 1; m < 8192; ++m) {
        int bit = 1;
        while ((bit << 1) <= m) bit <<= 1;
        t[m] = bit;
    }
    return t;
}
constexpr BitTable makeLowestBitTable() {
    BitTable t{};
    for (int m = 1; m < 8192; ++m) t[m] = m & -m;
    return t;
}
constexpr BitTable makeBitCountTable() {
    BitTable t{};
    for (int m = 1; m < 8192; ++m) t[m] = t[m >> 1] + (m & 1);
    return t;
}
}  // namespace detail

// Indexed by a 13-bit rank mask: its highest set bit and its lowest set bit (as mask values) and
// its number of set bits. Entry 0 is 0 in all three.
inline constexpr BitTable highestBitByMask = detail::makeHighestBitTable();
inline constexpr BitTable lowestBitByMask = detail::makeLowestBitTable();
inline constexpr BitTable bitCountByMask = detail::makeBitCountTable();

}  // namespace suitRelation

// For flops on which some suit (clubs included) occurs two or three times. Returns 0 to 15,
// 26 to 31 or 36 to 57 for valid input; -1 for a hand without cards or with three suits.
int findRuleIdxForHandsAndBoardNoRainbow(const std::uint64_t& hand1, const std::uint64_t& hand2,
                                         const std::uint64_t& flop);

// For flops of three different suits. Returns 0 to 36 for valid input; -1 for a hand without
// cards or with three suits, and for some hand pairs on flops that repeat a suit.
int findRuleIdxForHandsAndBoardRainbow(const std::uint64_t& hand1, const std::uint64_t& hand2,
                                       const std::uint64_t& flop);

}  // namespace backend::intensiveCalculations
