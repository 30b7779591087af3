/*
 * Pins down how the preflop tables are addressed, from the two rank classes of a matchup to a
 * block of entries, from the suits to an offset in that block, and from the entry to a record
 * shared by suit-equivalent matchups. The tests walk the classes in table order with a running
 * counter, so a gap, an overlap or a changed order shows at the first wrong position. The last
 * test fixes the byte layout and checksum of the data file that holds the records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/preflop/preflopTableLayout.h"

using namespace backend::intensiveCalculations::preflopEquityTables;

namespace {

TEST(PreflopTableLayout, ClassPositionsRunInTheWrittenOrder) {
    // AA, AK, ..., A2, KK, KQ, ..., 32, 22.
    int expected = 0;
    for (int r0 = 0; r0 < 13; ++r0) {
        for (int r2 = r0; r2 < 13; ++r2) {
            EXPECT_EQ(classPosition(r0, r2), expected);
            EXPECT_EQ(rankClassAt(expected).first, r0);
            EXPECT_EQ(rankClassAt(expected).second, r2);
            ++expected;
        }
    }
    EXPECT_EQ(expected, kNumberOfRankClasses);
    // The row AA to A2 fills positions 0 to 12, so KK opens the next row.
    EXPECT_EQ(classPosition(1, 1), 13);  // KK
}

TEST(PreflopTableLayout, PairIndicesNumberTheClassPairsInOrder) {
    int expected = 0;
    // Starting q at p numbers a matchup of two classes once, whichever class comes first: 91 * 92
    // / 2 = 4186 pairs.
    for (int p = 0; p < kNumberOfRankClasses; ++p)
        for (int q = p; q < kNumberOfRankClasses; ++q) EXPECT_EQ(pairIndex(p, q), expected++);
    EXPECT_EQ(expected, kNumberOfClassPairs);
}

TEST(PreflopTableLayout, BlocksFollowEachOtherWithoutGaps) {
    std::int32_t expected = 0;
    for (int p = 0; p < kNumberOfRankClasses; ++p) {
        for (int q = p; q < kNumberOfRankClasses; ++q) {
            EXPECT_EQ(preflopAggregateIndices[pairIndex(p, q)], expected);
            const bool xPair = p == classPosition(rankClassAt(p).first, rankClassAt(p).first);
            const bool yPair = q == classPosition(rankClassAt(q).first, rankClassAt(q).first);
            const int size = blockSize(p, q);
            // A pair has 6 suit combinations and two different ranks have 16, suited ones
            // included, so a pair against a non-pair takes 6 * 16 = 96 entries.
            EXPECT_EQ(size, xPair && yPair ? 36 : xPair || yPair ? 96 : 256);
            expected += size;
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(expected), kNumberOfEntries);
    // The two places after the last pair hold 0 rather than the end of the table, so the size of
    // the last block cannot be taken as the difference of neighbouring starts.
    EXPECT_EQ(preflopAggregateIndices[kNumberOfClassPairs], 0);
    EXPECT_EQ(preflopAggregateIndices[kNumberOfClassPairs + 1], 0);
    // AA against AA takes 36 entries and the twelve blocks AA against AK to A2 take 96 each: 36 +
    // 12 * 96 = 1188.
    EXPECT_EQ(preflopAggregateIndices[pairIndex(0, 13)], 1188);  // AA against KK
}

struct OffsetTableCase {
    const std::array<std::int32_t, 256>* table;
    bool xPair;
    bool yPair;
};

// Each suit-offset table maps the written hand forms one to one onto the offsets of a block and
// marks every pair written with its suits out of order with -1.
TEST(PreflopTableLayout, SuitOffsetsCoverEachBlockOnce) {
    const OffsetTableCase cases[] = {{&preflopSuitOffsetsAA_AA, true, true},
                                     {&preflopSuitOffsetsAA_AK, true, false},
                                     {&preflopSuitOffsetsAK_KK, false, true},
                                     {&preflopSuitOffsetsAK_AK, false, false}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int x0 = 0; x0 < 4; ++x0)
            for (int x1 = 0; x1 < 4; ++x1)
                for (int y0 = 0; y0 < 4; ++y0)
                    for (int y1 = 0; y1 < 4; ++y1) {
                        // The four suits are the base-4 digits of the table index: suits 0, 1, 2,
                        // 3 give 16 + 8 + 3 = 27, where the table for two pairs must hold 0 * 6 +
                        // 5 = 5.
                        const int offset = (*c.table)[64 * x0 + 16 * x1 + 4 * y0 + y1];
                        // The strict comparison also rules out equal suits in a pair, which would
                        // name one card twice.
                        const bool valid = (!c.xPair || x0 < x1) && (!c.yPair || y0 < y1);
                        if (!valid) {
                            EXPECT_EQ(offset, -1);
                            continue;
                        }
                        EXPECT_TRUE(seen.insert(offset).second);
                        const int yCombos = c.yPair ? 6 : 16;
                        // The offset formula: X's combination times Y's count plus Y's.
                        EXPECT_EQ(offset, suitIndex(c.xPair, x0, x1) * yCombos +
                                              suitIndex(c.yPair, y0, y1));
                    }
        const int size = (c.xPair ? 6 : 16) * (c.yPair ? 6 : 16);
        // With no offset repeated, this count together with the bounds 0 and size - 1 leaves no
        // room for a gap.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(size));
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), size - 1);
    }
    EXPECT_EQ(suitIndex(true, 0, 1), 0);  // dh
    EXPECT_EQ(suitIndex(true, 2, 3), 5);  // sc
    EXPECT_EQ(suitIndex(true, 1, 0), -1);
}

// The two hands of an entry as a set of cards each, relabelled to the smallest form over the 24
// suit permutations: an independent statement of "equal up to the suits".
std::pair<std::uint64_t, std::uint64_t> canonicalSituation(const EntryCards& c) {
    // The permutation must start sorted, since std::next_permutation stops after the last order
    // and would otherwise skip the earlier ones.
    std::array<int, 4> permutation = {0, 1, 2, 3};
    std::pair<std::uint64_t, std::uint64_t> best{~0ULL, ~0ULL};
    do {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        // One permutation relabels both hands, so shared cards stay shared. Masks drop the order
        // of cards within a hand, but X and Y keep their places: swapping the two hands gives a
        // different situation.
        for (int i = 0; i < 2; ++i) x |= cardMaskOf(c.ranks[i], permutation[c.suits[i]]);
        for (int i = 2; i < 4; ++i) y |= cardMaskOf(c.ranks[i], permutation[c.suits[i]]);
        best = std::min(best, std::make_pair(x, y));
    } while (std::next_permutation(permutation.begin(), permutation.end()));
    return best;
}

// Entries share a record exactly when their situations are equal up to the suits, and entries
// with a shared card have none.
TEST(PreflopTableLayout, RecordsAreTheSuitPatternsOfEachBlock) {
    std::uint32_t total = 0;
    for (int p = 0; p < kNumberOfRankClasses; ++p) {
        for (int q = p; q < kNumberOfRankClasses; ++q) {
            const BlockLayout& layout = blockLayout(p, q);
            ASSERT_EQ(layout.entries, blockSize(p, q));
            ASSERT_EQ(recordStarts()[pairIndex(p, q)], total);
            // The zero pair marks a record not met yet; a real hand has card bits set, so its mask
            // cannot be 0.
            std::vector<std::pair<std::uint64_t, std::uint64_t>> situationOfRecord(layout.records,
                                                                                   {0, 0});
            std::set<std::pair<std::uint64_t, std::uint64_t>> situations;
            for (int offset = 0; offset < layout.entries; ++offset) {
                const EntryCards c = entryCards(p, q, offset);
                const auto situation = canonicalSituation(c);
                const int record = layout.recordOfEntry[offset];
                if ((situation.first & situation.second) != 0) {
                    ASSERT_EQ(record, -1);
                    continue;
                }
                ASSERT_GE(record, 0);
                ASSERT_LT(record, layout.records);
                situations.insert(situation);
                if (situationOfRecord[record].first == 0) {
                    // Offsets are visited in ascending order, so the first entry met for a record
                    // has to be its lowest.
                    ASSERT_EQ(layout.firstEntryOfRecord[record], offset);
                    situationOfRecord[record] = situation;
                }
                ASSERT_EQ(situationOfRecord[record], situation) << p << " " << q << " " << offset;
            }
            // The checks above give a record one situation; as many situations as records then
            // means that every record is used and no two records stand for the same situation.
            ASSERT_EQ(situations.size(), static_cast<std::size_t>(layout.records));
            total += static_cast<std::uint32_t>(layout.records);
        }
    }
    EXPECT_EQ(numberOfRecords(), total);
    EXPECT_EQ(recordStarts().size(), static_cast<std::size_t>(kNumberOfClassPairs + 1));
    // A literal total catches a change that shifts the layouts and numberOfRecords() together,
    // which the comparison above would let pass.
    EXPECT_EQ(total, 47164u);
}

TEST(PreflopTableLayout, EntryCardsFollowTheSuitCombinations) {
    // AA against KK, entry 0: AdAh against KdKh; entry 35: AsAc against KsKc.
    const EntryCards first = entryCards(0, 13, 0);
    EXPECT_EQ(std::vector<int>(first.suits, first.suits + 4), (std::vector<int>{0, 1, 0, 1}));
    // Entry 35 is 5 * 6 + 5, the last suit pair for both hands.
    const EntryCards last = entryCards(0, 13, 35);
    EXPECT_EQ(std::vector<int>(last.suits, last.suits + 4), (std::vector<int>{2, 3, 2, 3}));
    // AK against AK, entry 4 * 16 + 9: X is Ah Kd, Y is As Kh.
    const EntryCards ak = entryCards(1, 1, 4 * 16 + 9);
    EXPECT_EQ(std::vector<int>(ak.ranks, ak.ranks + 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(std::vector<int>(ak.suits, ak.suits + 4), (std::vector<int>{1, 0, 2, 1}));
    // Layout ranks count down from the ace while mask bits count up from the deuce, so the bit is
    // suit * 13 + 12 - rank: 12 for Ad, 3 * 13 + 0 = 39 for 2c.
    EXPECT_EQ(cardMaskOf(0, 0), std::uint64_t{0x1000});    // Ad
    EXPECT_EQ(cardMaskOf(12, 3), std::uint64_t{1} << 39);  // 2c
}

TEST(PreflopTableLayout, DataFileFrameAndChecksum) {
    // The second record has a different value in each byte, so a wrong byte order or swapped
    // fields would show in the payload.
    const std::vector<Record> records = {{1, 2}, {0x01020304, 0xA0B0C0D0}};
    const std::vector<unsigned char> file = encodeDataFile(records);
    ASSERT_EQ(file.size(), kDataHeaderSize + 2 * kDataRecordSize);
    EXPECT_TRUE(std::equal(std::begin(kDataMagic), std::end(kDataMagic), file.begin()));
    EXPECT_EQ(file[8], 2);   // record count, little-endian
    EXPECT_EQ(file[12], 8);  // bytes per record
    const std::vector<unsigned char> payload(file.begin() + kDataHeaderSize, file.end());
    EXPECT_EQ(payload, (std::vector<unsigned char>{1, 0, 0, 0, 2, 0, 0, 0, 4, 3, 2, 1, 0xD0, 0xC0,
                                                   0xB0, 0xA0}));
    std::uint64_t stored = 0;
    // Reading from byte 23 down to 16 rebuilds the little-endian checksum, which covers the
    // payload but not the header.
    for (int i = 7; i >= 0; --i) stored = stored << 8 | file[16 + i];
    EXPECT_EQ(stored, dataChecksum(payload.data(), payload.size()));
    // FNV-1a 64 reference values.
    EXPECT_EQ(dataChecksum(nullptr, 0), 0xcbf29ce484222325ULL);
    const unsigned char a[] = {'a'};
    // A single byte is enough to tell FNV-1a, which xors before it multiplies, from FNV-1, which
    // does the reverse.
    EXPECT_EQ(dataChecksum(a, 1), 0xaf63dc4c8601ec8cULL);
}

}  // namespace
