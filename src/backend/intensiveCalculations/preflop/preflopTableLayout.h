#pragma once

// Layout of the heads-up preflop tables and of their compact data file.
//
// Codes: ranks A 0, K 1, ..., 2 12 and suits d 0, h 1, s 2, c 3. A rank class is a pair (r0, r2)
// of rank codes with r0 <= r2; its position runs from 0 (AA) over AK ... A2, KK ... to 90 (22).
// A table entry holds a hand X of class p against a hand Y of class q with p <= q. The entries of
// one class pair form a block: X's suit combination times the number of Y's combinations plus
// Y's suit combination, where a pair has the 6 combinations dh, ds, dc, hs, hc, sc and any other
// class the 16 combinations 4 * first suit + second suit. Blocks follow each other in the order
// of pairIndex(p, q).
//
// Counts are invariant under relabelling of suits, so the data file holds one record per block
// and suit pattern (the entries of a block that are equal up to a relabelling of suits share a
// record); entries in which X and Y share a card have none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace backend::intensiveCalculations::preflopEquityTables {

inline constexpr std::uint64_t kPreflopSamples = 1712304;  // five of the 48 remaining cards
inline constexpr int kNumberOfRankClasses = 91;
inline constexpr int kNumberOfClassPairs = 4186;
inline constexpr std::size_t kNumberOfEntries = 889356;

// Position of the rank class (r0, r2), r0 <= r2.
constexpr int classPosition(int r0, int r2) {
    return 13 * r0 - r0 * (r0 - 1) / 2 - r0 + r2;
}

// Number of the class pair (p, q), p <= q.
constexpr int pairIndex(int p, int q) {
    return 91 * p - p * (p - 1) / 2 + (q - p);
}

struct RankClass {
    int first;   // rank code of the higher card
    int second;  // rank code of the lower card (equal for a pair)
};

constexpr RankClass rankClassAt(int position) {
    for (int r0 = 0; r0 < 13; ++r0)
        if (position < classPosition(r0 + 1, r0 + 1) || r0 == 12)
            return {r0, r0 + position - classPosition(r0, r0)};
    return {12, 12};
}

// Suit codes of a pair hand's six combinations, in their order.
inline constexpr int kPairSuits[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

// Suit combination index of a hand, or -1 for a pair whose suits are not in increasing order.
constexpr int suitIndex(bool pair, int firstSuit, int secondSuit) {
    if (!pair) return 4 * firstSuit + secondSuit;
    for (int i = 0; i < 6; ++i)
        if (kPairSuits[i][0] == firstSuit && kPairSuits[i][1] == secondSuit) return i;
    return -1;
}

constexpr int suitCombinations(bool pair) {
    return pair ? 6 : 16;
}

constexpr int blockSize(int p, int q) {
    const RankClass x = rankClassAt(p);
    const RankClass y = rankClassAt(q);
    return suitCombinations(x.first == x.second) * suitCombinations(y.first == y.second);
}

namespace detail {

constexpr std::array<std::int32_t, kNumberOfClassPairs + 2> makeAggregateIndices() {
    std::array<std::int32_t, kNumberOfClassPairs + 2> indices{};
    std::int32_t start = 0;
    for (int p = 0; p < kNumberOfRankClasses; ++p) {
        for (int q = p; q < kNumberOfRankClasses; ++q) {
            indices[pairIndex(p, q)] = start;
            start += blockSize(p, q);
        }
    }
    return indices;
}

constexpr std::array<std::int32_t, 256> makeSuitOffsets(bool xPair, bool yPair) {
    std::array<std::int32_t, 256> offsets{};
    for (int x0 = 0; x0 < 4; ++x0)
        for (int x1 = 0; x1 < 4; ++x1)
            for (int y0 = 0; y0 < 4; ++y0)
                for (int y1 = 0; y1 < 4; ++y1) {
                    const int xi = suitIndex(xPair, x0, x1);
                    const int yi = suitIndex(yPair, y0, y1);
                    offsets[64 * x0 + 16 * x1 + 4 * y0 + y1] =
                        xi < 0 || yi < 0 ? -1 : xi * suitCombinations(yPair) + yi;
                }
    return offsets;
}

}  // namespace detail

// Per class pair in pairIndex order, the first entry of its block; the two extra entries are 0.
inline constexpr std::array<std::int32_t, kNumberOfClassPairs + 2> preflopAggregateIndices =
    detail::makeAggregateIndices();

// Entry offsets within a block, indexed by 64 * X's first suit + 16 * X's second suit + 4 * Y's
// first suit + Y's second suit; -1 where a pair's suits are not in increasing order.
inline constexpr std::array<std::int32_t, 256> preflopSuitOffsetsAA_AA =
    detail::makeSuitOffsets(true, true);
inline constexpr std::array<std::int32_t, 256> preflopSuitOffsetsAA_AK =
    detail::makeSuitOffsets(true, false);
inline constexpr std::array<std::int32_t, 256> preflopSuitOffsetsAK_KK =
    detail::makeSuitOffsets(false, true);
inline constexpr std::array<std::int32_t, 256> preflopSuitOffsetsAK_AK =
    detail::makeSuitOffsets(false, false);

// The four cards of one entry: X's two cards, then Y's, as rank and suit codes.
struct EntryCards {
    int ranks[4];
    int suits[4];
};

// The cards of entry `offset` of the block of class pair (p, q).
EntryCards entryCards(int p, int q, int offset);

// Card mask (bit 13 * suit + rank, rank 0 the deuce) of a card given by its codes.
constexpr std::uint64_t cardMaskOf(int rankCode, int suitCode) {
    return std::uint64_t{1} << (13 * suitCode + 12 - rankCode);
}

// How the entries of one block map onto records. Blocks whose four ranks coincide in the same
// way share one layout.
struct BlockLayout {
    int entries = 0;                                     // 36, 96 or 256
    int records = 0;                                     // suit patterns without a shared card
    std::array<std::int16_t, 256> recordOfEntry{};       // -1 where X and Y share a card
    std::array<std::uint8_t, 256> firstEntryOfRecord{};  // the record's representative entry
};

const BlockLayout& blockLayout(int p, int q);

// Number of the first record of every class pair's block (in pairIndex order), followed by the
// total number of records.
const std::vector<std::uint32_t>& recordStarts();
std::uint32_t numberOfRecords();

// The compact data file: a header, then per record wins and ties as two little-endian unsigned
// 32-bit integers (wins: boards on which X beats Y; ties: boards on which they tie).
//   bytes 0-7    the magic text kDataMagic
//   bytes 8-11   number of records
//   bytes 12-15  bytes per record (8)
//   bytes 16-23  FNV-1a 64 checksum of the records
inline constexpr char kDataMagic[8] = {'P', 'F', 'E', 'Q', 'T', 'A', 'B', '1'};
inline constexpr std::size_t kDataHeaderSize = 24;
inline constexpr std::size_t kDataRecordSize = 8;

struct Record {
    std::uint32_t wins = 0;
    std::uint32_t ties = 0;
};

std::uint64_t dataChecksum(const unsigned char* data, std::size_t size);

// The whole file for the given records (one per record number).
std::vector<unsigned char> encodeDataFile(const std::vector<Record>& records);

}  // namespace backend::intensiveCalculations::preflopEquityTables
