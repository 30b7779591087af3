#pragma once

// A slow, plainly written seven-card evaluator for tests: it counts ranks and suits and applies
// the poker hand rankings one category after the other, producing the engine's strength format
// (category flag, set ranks in bits 13 to 25, kickers in bits 0 to 12).

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace testing_reference {

inline std::uint64_t rankBit(int rank) {
    return std::uint64_t{1} << rank;
}

// Highest card of the highest five-rank run in the given rank presence (ace plays low too).
inline int straightHigh(const std::array<bool, 13>& present) {
    for (int high = 12; high >= 4; --high) {
        bool run = true;
        for (int r = high - 4; r <= high; ++r) run = run && present[r];
        if (run) return high;
    }
    if (present[12] && present[0] && present[1] && present[2] && present[3]) return 3;
    return -1;
}

// The ranks that occur a given number of times, highest first; a fixed array, so that the tests
// that call the evaluator millions of times (under the sanitizers as well) allocate nothing.
struct RankList {
    std::array<int, 7> ranks{};
    std::size_t count = 0;
    void push_back(int rank) { ranks[count++] = rank; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    int operator[](std::size_t i) const { return ranks[i]; }
};

inline std::uint64_t evaluate(std::uint64_t cards) {
    std::array<int, 13> count{};
    std::array<int, 4> suitCount{};
    std::array<std::array<bool, 13>, 4> inSuit{};
    for (int bit = 0; bit < 52; ++bit) {
        if (!(cards >> bit & 1)) continue;
        const int suit = bit / 13, rank = bit % 13;
        ++count[rank];
        ++suitCount[suit];
        inSuit[suit][rank] = true;
    }
    // Flush and straight flush.
    for (int suit = 0; suit < 4; ++suit) {
        if (suitCount[suit] < 5) continue;
        const int high = straightHigh(inSuit[suit]);
        if (high >= 0) return 0x200000000ull | rankBit(high);
        std::uint64_t top = 0;
        int taken = 0;
        for (int r = 12; r >= 0 && taken < 5; --r)
            if (inSuit[suit][r]) top |= rankBit(r), ++taken;
        return 0x40000000ull | top;
    }
    RankList quads, trips, pairs;
    std::array<bool, 13> present{};
    for (int r = 12; r >= 0; --r) {
        present[r] = count[r] > 0;
        if (count[r] == 4) quads.push_back(r);
        if (count[r] == 3) trips.push_back(r);
        if (count[r] == 2) pairs.push_back(r);
    }
    const auto highestOther = [&](std::initializer_list<int> exclude, int howMany) {
        std::uint64_t mask = 0;
        int taken = 0;
        for (int r = 12; r >= 0 && taken < howMany; --r) {
            if (count[r] == 0) continue;
            bool excluded = false;
            for (int e : exclude) excluded = excluded || e == r;
            if (!excluded) mask |= rankBit(r), ++taken;
        }
        return mask;
    };
    if (!quads.empty())
        return 0x100000000ull | rankBit(quads[0]) << 13 | highestOther({quads[0]}, 1);
    if (!trips.empty() && (trips.size() > 1 || !pairs.empty())) {
        int pairRank = -1;
        if (trips.size() > 1) pairRank = trips[1];
        if (!pairs.empty() && pairs[0] > pairRank) pairRank = pairs[0];
        return 0x80000000ull | rankBit(trips[0]) << 13 | rankBit(pairRank);
    }
    const int high = straightHigh(present);
    if (high >= 0) return 0x20000000ull | rankBit(high);
    if (!trips.empty())
        return 0x10000000ull | rankBit(trips[0]) << 13 | highestOther({trips[0]}, 2);
    if (pairs.size() >= 2) {
        return 0x8000000ull | (rankBit(pairs[0]) | rankBit(pairs[1])) << 13 |
               highestOther({pairs[0], pairs[1]}, 1);
    }
    if (pairs.size() == 1)
        return 0x4000000ull | rankBit(pairs[0]) << 13 | highestOther({pairs[0]}, 3);
    return highestOther({}, 5);
}

}  // namespace testing_reference
