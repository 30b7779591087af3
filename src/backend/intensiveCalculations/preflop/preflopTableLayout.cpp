/*
 * Finds which entries of a block share a record, and packs records into the compact file form. The
 * first query walks the class pairs in pairIndex order, builds one layout for each new way the
 * ranks coincide and adds up the record counts. Later queries read that one stored result, so
 * layouts, starts and total agree. The encoder and the checksum use none of it.
 */
#include "backend/intensiveCalculations/preflop/preflopTableLayout.h"

#include <algorithm>

namespace backend::intensiveCalculations::preflopEquityTables {

namespace {

// The 24 permutations of the four suits.
std::array<std::array<int, 4>, 24> suitPermutations() {
    std::array<std::array<int, 4>, 24> all{};
    // Must start in ascending order: next_permutation steps upward and returns false after the
    // last one, so a later start would leave slots unfilled.
    std::array<int, 4> permutation = {0, 1, 2, 3};
    std::size_t n = 0;
    do {
        all[n++] = permutation;
    } while (std::next_permutation(permutation.begin(), permutation.end()));
    return all;
}

// Which of the four ranks of a block coincide: bit 0 X is a pair, bit 1 Y is a pair, bits 2 to 5
// X's first or second rank equals Y's first or second rank. It fixes the block's layout.
int rankSignature(const EntryCards& cards) {
    // AA against AK has ranks 0, 0, 0, 1: bits 0, 2 and 4 are set, giving 21. Six bits keep the
    // result below 64, the size of the array it indexes.
    const int* r = cards.ranks;
    return (r[0] == r[1]) | (r[2] == r[3]) << 1 | (r[0] == r[2]) << 2 | (r[0] == r[3]) << 3 |
           (r[1] == r[2]) << 4 | (r[1] == r[3]) << 5;
}

// A key that is equal for two entries of one block exactly when a relabelling of suits turns
// the one situation into the other: the smallest suit tuple over all relabellings, with the two
// suits of a pair hand sorted (its two cards are interchangeable).
int patternKey(const EntryCards& cards, const std::array<std::array<int, 4>, 24>& permutations) {
    int best = 256;
    for (const auto& permutation : permutations) {
        int s[4];
        for (int i = 0; i < 4; ++i) s[i] = permutation[cards.suits[i]];
        // Relabelling can put a pair's suits out of order, so they are sorted before packing at
        // two bits each. Four different suits reduce to 0, 1, 2, 3, hence key 27.
        if (cards.ranks[0] == cards.ranks[1] && s[0] > s[1]) std::swap(s[0], s[1]);
        if (cards.ranks[2] == cards.ranks[3] && s[2] > s[3]) std::swap(s[2], s[3]);
        best = std::min(best, s[0] << 6 | s[1] << 4 | s[2] << 2 | s[3]);
    }
    return best;
}

bool sharesCard(const EntryCards& cards) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    for (int i = 0; i < 2; ++i) x |= cardMaskOf(cards.ranks[i], cards.suits[i]);
    for (int i = 2; i < 4; ++i) y |= cardMaskOf(cards.ranks[i], cards.suits[i]);
    return (x & y) != 0;
}

// Numbers records in order of first appearance, so a record's representative is its lowest offset,
// at most 255. Slots of recordOfEntry from entries on stay 0, which looks like a real record, so
// offsets must stay below entries.
BlockLayout buildLayout(int p, int q) {
    static const auto permutations = suitPermutations();
    BlockLayout layout;
    layout.entries = blockSize(p, q);
    std::array<int, 256> recordOfKey;
    recordOfKey.fill(-1);
    for (int offset = 0; offset < layout.entries; ++offset) {
        const EntryCards cards = entryCards(p, q, offset);
        if (sharesCard(cards)) {
            layout.recordOfEntry[offset] = -1;
            continue;
        }
        const int key = patternKey(cards, permutations);
        if (recordOfKey[key] < 0) {
            recordOfKey[key] = layout.records;
            layout.firstEntryOfRecord[layout.records] = static_cast<std::uint8_t>(offset);
            ++layout.records;
        }
        layout.recordOfEntry[offset] = static_cast<std::int16_t>(recordOfKey[key]);
    }
    return layout;
}

struct Layouts {
    std::array<int, kNumberOfClassPairs> layoutOfPair{};
    std::vector<BlockLayout> layouts;
    std::vector<std::uint32_t> recordStarts;

    Layouts() {
        std::array<int, 64> layoutOfSignature;
        layoutOfSignature.fill(-1);
        recordStarts.reserve(kNumberOfClassPairs + 1);
        std::uint32_t start = 0;
        for (int p = 0; p < kNumberOfRankClasses; ++p) {
            for (int q = p; q < kNumberOfRankClasses; ++q) {
                // Ranks are the same at every offset, so entry 0 is enough. Which entries share a
                // card or a pattern depends only on suits and coinciding ranks, so one signature
                // means one layout.
                const int signature = rankSignature(entryCards(p, q, 0));
                if (layoutOfSignature[signature] < 0) {
                    layoutOfSignature[signature] = static_cast<int>(layouts.size());
                    layouts.push_back(buildLayout(p, q));
                }
                const int index = pairIndex(p, q);
                layoutOfPair[index] = layoutOfSignature[signature];
                recordStarts.push_back(start);
                start += static_cast<std::uint32_t>(layouts[layoutOfPair[index]].records);
            }
        }
        recordStarts.push_back(start);
    }
};

const Layouts& layouts() {
    // Built once, on the first call, even if several threads arrive together; references into it
    // stay valid until the program exits.
    static const Layouts instance;
    return instance;
}

void putLittleEndian(unsigned char* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

// Undoes the block numbering; offset must be below blockSize(p, q). For AA against AK (p 0, q 1),
// offset 20 splits by 16 into X index 1 and Y index 4: AdAs against AhKd.
EntryCards entryCards(int p, int q, int offset) {
    const RankClass x = rankClassAt(p);
    const RankClass y = rankClassAt(q);
    const bool xPair = x.first == x.second;
    const bool yPair = y.first == y.second;
    const int xIndex = offset / suitCombinations(yPair);
    const int yIndex = offset % suitCombinations(yPair);
    EntryCards cards{{x.first, x.second, y.first, y.second}, {}};
    cards.suits[0] = xPair ? kPairSuits[xIndex][0] : xIndex / 4;
    cards.suits[1] = xPair ? kPairSuits[xIndex][1] : xIndex % 4;
    cards.suits[2] = yPair ? kPairSuits[yIndex][0] : yIndex / 4;
    cards.suits[3] = yPair ? kPairSuits[yIndex][1] : yIndex % 4;
    return cards;
}

const BlockLayout& blockLayout(int p, int q) {
    const Layouts& all = layouts();
    return all.layouts[all.layoutOfPair[pairIndex(p, q)]];
}

const std::vector<std::uint32_t>& recordStarts() {
    return layouts().recordStarts;
}

std::uint32_t numberOfRecords() {
    return layouts().recordStarts.back();
}

std::uint64_t dataChecksum(const unsigned char* data, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::vector<unsigned char> encodeDataFile(const std::vector<Record>& records) {
    std::vector<unsigned char> file(kDataHeaderSize + kDataRecordSize * records.size());
    unsigned char* out = file.data() + kDataHeaderSize;
    for (const Record& record : records) {
        putLittleEndian(out, record.wins, 4);
        putLittleEndian(out + 4, record.ties, 4);
        out += kDataRecordSize;
    }
    std::copy(std::begin(kDataMagic), std::end(kDataMagic), file.begin());
    putLittleEndian(file.data() + 8, records.size(), 4);
    putLittleEndian(file.data() + 12, kDataRecordSize, 4);
    // Has to follow the loop that writes the records, because the checksum reads their bytes from
    // the buffer; the header is not covered.
    putLittleEndian(file.data() + 16,
                    dataChecksum(file.data() + kDataHeaderSize, file.size() - kDataHeaderSize), 8);
    return file;
}

}  // namespace backend::intensiveCalculations::preflopEquityTables
