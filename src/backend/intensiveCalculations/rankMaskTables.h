#pragma once

// Category flags of strength values and the constant rank-mask tables of the evaluator.
//
// A strength value is an unsigned 64-bit number: the category flag in bits 26 (pair) to 33
// (straight flush), the ranks forming the category's sets in bits 13 to 25 and the kickers in
// bits 0 to 12. Larger wins, equal values split.

#include <array>
#include <cstdint>

#include "backend/intensiveCalculations/cards.h"

namespace backend::intensiveCalculations {

inline constexpr std::uint64_t kPairFlag = 0x4000000;
inline constexpr std::uint64_t kTwoPairFlag = 0x8000000;
inline constexpr std::uint64_t kTripsFlag = 0x10000000;
inline constexpr std::uint64_t kStraightFlag = 0x20000000;
inline constexpr std::uint64_t kFlushFlag = 0x40000000;
inline constexpr std::uint64_t kFullHouseFlag = 0x80000000;
inline constexpr std::uint64_t kQuadsFlag = 0x100000000;
inline constexpr std::uint64_t kStraightFlushFlag = 0x200000000;
inline constexpr std::uint64_t kCategoryMask = 0x3FC000000;

using RankMaskTable = std::array<std::int32_t, 8192>;

// The five rank-mask tables, indexed by a 13-bit rank mask (bit 0 the deuce, bit 12 the ace).
namespace detail {
constexpr RankMaskTable makeRankCountTable() {
    RankMaskTable t{};
    for (int m = 0; m < 8192; ++m) t[m] = __builtin_popcount(static_cast<unsigned>(m));
    return t;
}
constexpr RankMaskTable makeStraightHighTable() {
    RankMaskTable t{};
    for (int m = 0; m < 8192; ++m) {
        int value = 0;
        for (int high = 12; high >= 4 && value == 0; --high) {
            const int run = 0x1F << (high - 4);
            if ((m & run) == run) value = 1 << high;
        }
        if (value == 0 && (m & 0x100F) == 0x100F) value = 1 << 3;  // ace to five
        t[m] = value;
    }
    return t;
}
constexpr RankMaskTable makeTopFiveTable() {
    RankMaskTable t{};
    for (int m = 0; m < 8192; ++m) {
        int value = m;
        while (__builtin_popcount(static_cast<unsigned>(value)) > 5) value &= value - 1;
        t[m] = value;
    }
    return t;
}
constexpr RankMaskTable makeLowestTable() {
    RankMaskTable t{};
    for (int m = 0; m < 8192; ++m) t[m] = m & -m;
    return t;
}
constexpr RankMaskTable makeHighestTable() {
    RankMaskTable t{};
    for (int m = 1; m < 8192; ++m) t[m] = 1 << (31 - __builtin_clz(static_cast<unsigned>(m)));
    return t;
}
}  // namespace detail

inline constexpr RankMaskTable rankCountByMask = detail::makeRankCountTable();
inline constexpr RankMaskTable straightHighByMask = detail::makeStraightHighTable();
inline constexpr RankMaskTable topFiveRanksByMask = detail::makeTopFiveTable();
inline constexpr RankMaskTable lowestRankByMask = detail::makeLowestTable();
inline constexpr RankMaskTable highestRankByMask = detail::makeHighestTable();

namespace detail {

// Per-rank keys of the evaluator's hash: base 5, so the sum over up to four cards of each rank
// names the rank multiset.
constexpr std::uint32_t rankKey(int rank) {
    std::uint32_t key = rank == 0 ? 0 : 1;
    for (int r = 1; r < rank; ++r) key *= 5;
    return key;
}

constexpr std::array<std::uint32_t, 8192> makeRankKeyTable() {
    std::array<std::uint32_t, 8192> t{};
    for (int m = 0; m < 8192; ++m)
        for (int r = 0; r < 13; ++r)
            if (m & (1 << r)) t[m] += rankKey(r);
    return t;
}
inline constexpr std::array<std::uint32_t, 8192> rankKeyByMask = makeRankKeyTable();

// Strength values in 32 bits: the rank bits 0 to 25 as they are, the category (0 for high card,
// 1 pair ... 8 straight flush) in bits 26 to 29.
constexpr std::uint32_t compressStrength(std::uint64_t strength) {
    const std::uint64_t flag = strength & kCategoryMask;
    const std::uint32_t category =
        flag == 0 ? 0 : static_cast<std::uint32_t>(__builtin_ctzll(flag) - 25);
    return static_cast<std::uint32_t>(strength & 0x3FFFFFF) | category << 26;
}
constexpr std::uint64_t expandStrength(std::uint32_t compressed) {
    return (compressed & 0x3FFFFFFu) | ((std::uint64_t{1} << (compressed >> 26)) >> 1) << 26;
}

// Rows of the hash's first level: 2^12 offsets of 16 bits (8 KB) stay in the first-level cache.
inline constexpr unsigned kHashRowBits = 12;
inline constexpr unsigned kHashTableBits = 16;

}  // namespace detail
}  // namespace backend::intensiveCalculations
