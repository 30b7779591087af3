#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"

using namespace backend::intensiveCalculations;
using namespace backend::intensiveCalculations::preflopEquityTables;
namespace tablesDetail = backend::intensiveCalculations::preflopEquityTables::detail;

namespace {

constexpr std::uint64_t kSamples = 1712304;

// Direct enumeration of two hands over every five-card board: wins of the first, ties.
struct Enumerated {
    std::uint64_t wins;
    std::uint64_t ties;
    std::uint64_t losses;
};
Enumerated enumerate(const std::string& first, const std::string& second) {
    std::atomic<bool> abort{false};
    const MultiEquityEvaluation r = getEquity(
        {{getBoardFromNonSeperatedString(first)}, {getBoardFromNonSeperatedString(second)}}, 0, 0,
        abort);
    return {static_cast<std::uint64_t>(r.wins[0]), static_cast<std::uint64_t>(2.0 * r.ties[0]),
            static_cast<std::uint64_t>(r.wins[1])};
}

struct KnownCase {
    const char* first;
    const char* second;
    std::uint64_t wins;
    std::uint64_t splits;
    std::uint64_t ties;
};

// Figures known in advance for these matchups.
const KnownCase kKnownCases[] = {
    {"AdAh", "KdKh", 1410336, 4654, 9308},
    {"KdKh", "AdAh", 292660, 4654, 9308},  // the exchanged call
    {"7s2c", "AdAh", 212248, 3118, 6236},  // 72 comes after AA: exchanged internally
    {"AdAh", "AsAc", 37210, 818942, 1637884},
    {"AsAc", "AdAh", 37210, 818942, 1637884},
    {"Td9d", "8c7c", 1074576, 14470, 28941},  // an odd number of tied boards
    {"8c7c", "Td9d", 608787, 14470, 28941},
};

class KnownMatchups : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownMatchups, GiveTheExactCounts) {
    const KnownCase& c = GetParam();
    const WinsSplitsSample r = getWinsSplitsSample(c.first, c.second);
    EXPECT_EQ(r.wins, c.wins);
    EXPECT_EQ(r.splits, c.splits);
    EXPECT_EQ(r.ties, c.ties);
    EXPECT_EQ(r.samples, kSamples);
}

INSTANTIATE_TEST_SUITE_P(PreflopTables, KnownMatchups, ::testing::ValuesIn(kKnownCases));

TEST(PreflopTables, OddTiesLeaveTheSecondHandItsExactWins) {
    const WinsSplitsSample r = getWinsSplitsSample("Td9d", "8c7c");
    const Enumerated e = enumerate("Td9d", "8c7c");
    EXPECT_EQ(r.ties, 28941u);
    EXPECT_EQ(r.splits, 14470u);
    EXPECT_EQ(r.samples - r.wins - r.ties, 608787u);
    EXPECT_EQ(r.samples - r.wins - r.ties, e.losses);
    EXPECT_EQ(r.wins, e.wins);
}

TEST(PreflopTables, EntryZeroOfAcesAgainstKingsAndTheSplitOfTwoAcePairs) {
    const auto& entries = preflopWinsAndSplits();
    ASSERT_EQ(entries.size(), kNumberOfEntries);
    const int aa = classPosition(0, 0);
    const int kk = classPosition(1, 1);
    const std::int32_t start = preflopAggregateIndices[pairIndex(aa, kk)];
    EXPECT_EQ(start, 1188);
    EXPECT_EQ(entries[start].wins, 1410336u);  // AdAh against KdKh
    EXPECT_EQ(entries[start].ties, 9308u);
    // AdAh against AsAc: entry 5 of the first block.
    EXPECT_EQ(preflopSuitOffsetsAA_AA[64 * 0 + 16 * 1 + 4 * 2 + 3], 5);
    EXPECT_EQ(entries[5].wins, 37210u);
    EXPECT_EQ(entries[5].ties, 2u * 818942u);
}

TEST(PreflopTables, HandsSharingACardGiveZeros) {
    const char* pairs[][2] = {{"AdAh", "AdKs"}, {"AdKs", "AdAh"}, {"AdKs", "AdKs"},
                              {"AdAh", "AdAh"}, {"AdAh", "AhAs"}, {"7s2c", "Ks7s"},
                              {"2d2h", "3c2h"}};
    for (const auto& pair : pairs)
        EXPECT_EQ(getWinsSplitsSample(pair[0], pair[1]), WinsSplitsSample{})
            << pair[0] << " " << pair[1];
}

// Texts outside the written hand form give zeros in either place and never read outside a table
// (the sanitizer build checks the latter).
TEST(PreflopTables, HostileTextsGiveZeros) {
    const std::string hostile[] = {"",
                                   "A",
                                   "Ad",
                                   "AdK",
                                   "AhAd",  // a pair with its suits in decreasing order
                                   "AdAd",
                                   "KdAh",  // the lower rank first
                                   "2c7s",
                                   "adKh",
                                   "AdKH",
                                   "AdKx",
                                   "1dKh",
                                   "AdKh ",
                                   "AdKhQs",
                                   " AdK",
                                   std::string("Ad\0h", 4),
                                   std::string(4, '\0'),
                                   "\xff\xff\xff\xff",
                                   "A\xe4K\xe4",
                                   "\x80"
                                   "d2c"};
    for (const std::string& text : hostile) {
        EXPECT_EQ(getWinsSplitsSample(text, "QsJc"), WinsSplitsSample{}) << text;
        EXPECT_EQ(getWinsSplitsSample("QsJc", text), WinsSplitsSample{}) << text;
        EXPECT_EQ(getWinsSplitsSample(text, text), WinsSplitsSample{}) << text;
    }
}

// Every pair of distinct hands of the first block in both orders: wins of one plus wins of the
// other plus ties make up every board, and the lookup agrees with itself under exchange.
TEST(PreflopTables, ExchangedCallsAreComplementary) {
    const std::string ranks = "AKQJT98765432";
    const std::string suits = "dhsc";
    std::vector<std::string> hands;
    for (char r0 : {'A', 'T', '2'})
        for (char r1 : {'A', 'K', '9', '2'})
            for (int s0 = 0; s0 < 4; ++s0)
                for (int s1 = 0; s1 < 4; ++s1) {
                    if (ranks.find(r0) > ranks.find(r1)) continue;
                    if (r0 == r1 && s0 >= s1) continue;
                    hands.push_back(std::string{r0, suits[s0], r1, suits[s1]});
                }
    for (const std::string& a : hands) {
        for (const std::string& b : hands) {
            const WinsSplitsSample ab = getWinsSplitsSample(a, b);
            const WinsSplitsSample ba = getWinsSplitsSample(b, a);
            ASSERT_EQ(ab.samples, ba.samples) << a << " " << b;
            ASSERT_EQ(ab.ties, ba.ties) << a << " " << b;
            ASSERT_EQ(ab.splits, ab.ties / 2) << a << " " << b;
            if (ab.samples == 0) continue;
            ASSERT_EQ(ab.wins + ba.wins + ab.ties, kSamples) << a << " " << b;
        }
    }
}

// The whole table: zeros exactly where X and Y share a card; inside a block of one class against
// itself, the entries of (X, Y) and (Y, X) come from separate records and must still be
// complementary.
TEST(PreflopTables, WholeTableIsConsistent) {
    const auto& entries = preflopWinsAndSplits();
    std::size_t zeros = 0;
    for (int p = 0; p < kNumberOfRankClasses; ++p) {
        for (int q = p; q < kNumberOfRankClasses; ++q) {
            const std::size_t start = preflopAggregateIndices[pairIndex(p, q)];
            const int size = blockSize(p, q);
            const int yCombos = suitCombinations(rankClassAt(q).first == rankClassAt(q).second);
            for (int offset = 0; offset < size; ++offset) {
                const EntryCards c = entryCards(p, q, offset);
                const std::uint64_t x =
                    cardMaskOf(c.ranks[0], c.suits[0]) | cardMaskOf(c.ranks[1], c.suits[1]);
                const std::uint64_t y =
                    cardMaskOf(c.ranks[2], c.suits[2]) | cardMaskOf(c.ranks[3], c.suits[3]);
                const WinsAndTies& e = entries[start + offset];
                if ((x & y) != 0) {
                    ++zeros;
                    ASSERT_EQ(e.wins, 0u);
                    ASSERT_EQ(e.ties, 0u);
                    continue;
                }
                ASSERT_GT(e.wins + e.ties, 0u);
                ASSERT_LE(e.wins + e.ties, kSamples);
                if (p == q) {
                    const int swapped = (offset % yCombos) * yCombos + offset / yCombos;
                    const WinsAndTies& other = entries[start + swapped];
                    ASSERT_EQ(other.ties, e.ties);
                    ASSERT_EQ(e.wins + other.wins + e.ties, kSamples);
                }
            }
        }
    }
    // Pairs of two-card hands (X's class not after Y's) that share a card.
    EXPECT_GT(zeros, 0u);
    EXPECT_LT(zeros, kNumberOfEntries);
}

TEST(PreflopTables, ConcurrentFirstUseGivesTheSameAnswers) {
    std::vector<std::thread> threads;
    std::vector<WinsSplitsSample> results(8);
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = getWinsSplitsSample("AdAh", "KdKh"); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
        EXPECT_EQ(r.wins, 1410336u);
        EXPECT_EQ(r.ties, 9308u);
        EXPECT_EQ(r.samples, kSamples);
    }
}

// The embedded data passes its checks; damaged copies are refused instead of expanded.
TEST(PreflopTables, DamagedDataIsRefused) {
    const unsigned char* data = tablesDetail::embeddedData();
    const std::size_t size = tablesDetail::embeddedDataSize();
    ASSERT_EQ(size, kDataHeaderSize + kDataRecordSize * numberOfRecords());
    const std::vector<unsigned char> good(data, data + size);
    EXPECT_NO_THROW(tablesDetail::expandDataFile(good.data(), good.size()));

    std::vector<std::vector<unsigned char>> damaged;
    damaged.emplace_back(good.begin(), good.end() - 1);       // truncated
    damaged.emplace_back(good.begin(), good.begin() + 10);    // header cut short
    damaged.emplace_back(good).push_back(0);                  // one byte too many
    damaged.emplace_back(good)[0] ^= 1;                       // magic
    damaged.emplace_back(good)[8] ^= 1;                       // record count
    damaged.emplace_back(good)[12] ^= 1;                      // record size
    damaged.emplace_back(good)[20] ^= 1;                      // checksum
    damaged.emplace_back(good)[kDataHeaderSize + 1000] ^= 4;  // a record
    damaged.emplace_back(good)[good.size() - 1] ^= 0x80;      // the last record
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_THROW(tablesDetail::expandDataFile(damaged[i].data(), damaged[i].size()),
                     std::runtime_error)
            << "case " << i;
    EXPECT_THROW(tablesDetail::expandDataFile(nullptr, 0), std::runtime_error);

    // A record made inconsistent with a consistent checksum is refused as well.
    std::vector<Record> records(numberOfRecords());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const unsigned char* in = good.data() + kDataHeaderSize + kDataRecordSize * i;
        records[i].wins =
            in[0] | in[1] << 8 | in[2] << 16 | static_cast<std::uint32_t>(in[3]) << 24;
        records[i].ties =
            in[4] | in[5] << 8 | in[6] << 16 | static_cast<std::uint32_t>(in[7]) << 24;
    }
    EXPECT_EQ(encodeDataFile(records), good);  // the writer's form round-trips
    records[17].wins = static_cast<std::uint32_t>(kSamples);
    const std::vector<unsigned char> inconsistent = encodeDataFile(records);
    EXPECT_THROW(tablesDetail::expandDataFile(inconsistent.data(), inconsistent.size()),
                 std::runtime_error);
}

}  // namespace
