// Finishing-order distributions: class constants, ranking, the exact tie split and the helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/finishingOrders/finePlayerRanks.h"

using backend::intensiveCalculations::FinePlayerRanks;

namespace {

using Strengths = std::vector<std::uint64_t>;
using Distribution = std::vector<double>;

constexpr std::uint64_t MAX64 = std::numeric_limits<std::uint64_t>::max();

// Slot of a finishing order, straight from the definition: bit p-1 for each record p >= 1.
int slotOfOrder(const std::vector<int>& order) {
    // A record is a position placed ahead of all lower-numbered ones. In the order 3, 1, 2, 0
    // position 3 sets 4, position 1 sets 1, and 2 is no record, so the slot is 5.
    int minimum = std::numeric_limits<int>::max();
    int slot = 0;
    for (int p : order) {
        if (p < minimum) {
            minimum = p;
            // Position 0 is a record wherever it stands, so it needs no bit.
            if (p > 0) slot |= 1 << (p - 1);
        }
    }
    return slot;
}

// Enumerates every finishing order consistent with the strengths (at each place, any remaining
// position of the highest remaining strength) and calls visit for each.
template <typename Visit>
void forEachConsistentOrder(const Strengths& strengths, std::vector<int>& order,
                            std::vector<bool>& used, Visit& visit) {
    // All places are filled, so the order is complete and is handed to visit.
    if (order.size() == strengths.size()) {
        visit(order);
        return;
    }
    // Marks whether best holds a real strength yet, so a strength of 0 can be the highest
    // remaining one.
    bool any = false;
    std::uint64_t best = 0;
    for (std::size_t p = 0; p < strengths.size(); ++p) {
        if (!used[p] && (!any || strengths[p] > best)) best = strengths[p], any = true;
    }
    for (std::size_t p = 0; p < strengths.size(); ++p) {
        // Each unused position of the best strength is tried at this place in turn; a tie of k
        // therefore branches into k! orders.
        if (used[p] || strengths[p] != best) continue;
        used[p] = true;
        order.push_back(static_cast<int>(p));
        forEachConsistentOrder(strengths, order, used, visit);
        // Undoes the choice so that the next tied position starts from the same state.
        order.pop_back();
        used[p] = false;
    }
}

// The sample's weight divided evenly over every tie-breaking order, merged by slot.
Distribution bruteForce(const Strengths& strengths, double weight) {
    // Nine record bits, for positions 1 to 9, make 512 slots.
    std::vector<double> orders(512, 0.0);
    double total = 0;
    std::vector<int> order;
    std::vector<bool> used(strengths.size(), false);
    auto visit = [&](const std::vector<int>& o) {
        orders[slotOfOrder(o)] += 1;
        total += 1;
    };
    forEachConsistentOrder(strengths, order, used, visit);
    Distribution result(512, 0.0);
    // For strengths {4, 4} there are two orders, one in slot 0 and one in slot 1, so each slot
    // gets half of the weight.
    for (int s = 0; s < 512; ++s) result[s] = orders[s] * weight / total;
    return result;
}

// Records one sample in a fresh object, so the returned weights come from that sample alone.
Distribution added(const Strengths& strengths, double weight) {
    FinePlayerRanks ranks;
    ranks.AddRanks(strengths, weight);
    return ranks.weights;
}

void expectDistribution(const Distribution& actual, const Distribution& expected,
                        double tolerance) {
    // The size checks come first because the loop indexes 512 entries; a failure returns from this
    // helper, not from the calling test.
    ASSERT_EQ(actual.size(), 512u);
    ASSERT_EQ(expected.size(), 512u);
    for (int s = 0; s < 512; ++s) EXPECT_NEAR(actual[s], expected[s], tolerance) << "slot " << s;
}

double sum(const Distribution& d) {
    return std::accumulate(d.begin(), d.end(), 0.0);
}

std::string describe(const Strengths& strengths) {
    std::string text;
    for (auto s : strengths) text += std::to_string(s) + " ";
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Class constants

static_assert(FinePlayerRanks::PLAYER_WIN_INDICES[0] == 0);
// Position p owns the value 1 << (p - 1), so position 9 has 1 << 8 = 256.
static_assert(FinePlayerRanks::PLAYER_WIN_INDICES[9] == 256);
// Entry 0 needs position 0 in first place, which leaves 9! = 362880 orders for the others.
static_assert(FinePlayerRanks::NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION[0] == 362880);

TEST(FinePlayerRanksTables, PlayerWinIndicesAndFactorials) {
    const std::vector<std::int64_t> indices{0, 1, 2, 4, 8, 16, 32, 64, 128, 256};
    EXPECT_EQ(std::vector<std::int64_t>(FinePlayerRanks::PLAYER_WIN_INDICES.begin(),
                                        FinePlayerRanks::PLAYER_WIN_INDICES.end()),
              indices);
    // The values held in init must match the separate constants.
    EXPECT_EQ(FinePlayerRanks::init.playerWinIndices, FinePlayerRanks::PLAYER_WIN_INDICES);
    EXPECT_EQ(FinePlayerRanks::init.permutationCounts,
              FinePlayerRanks::NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION);
    std::int64_t factorial = 1;
    for (int k = 1; k <= 10; ++k) {
        factorial *= k;
        EXPECT_EQ(FinePlayerRanks::FACTORIALS[k], factorial) << k;
    }
}

TEST(FinePlayerRanksTables, PermutationCountRows) {
    const auto& counts = FinePlayerRanks::NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION;
    // Position p comes before all lower ones in 1 of p + 1 orders. Making position 2 a record
    // turns a factor of 2/3 into 1/3, so entry 2 is half of entry 0; for position 3 the factor
    // goes from 3/4 to 1/4, so entry 4 is a third.
    const std::map<int, int> rows{{0, 362880}, {1, 362880}, {2, 181440}, {3, 181440}, {4, 120960},
                                  {508, 2},    {509, 2},    {510, 1},    {511, 1}};
    for (const auto& [entry, value] : rows) EXPECT_EQ(counts[entry], value) << "entry " << entry;
    // Position 1 is a record exactly when it is placed before position 0: no influence.
    for (int m = 0; m < 512; m += 2) EXPECT_EQ(counts[m], counts[m + 1]) << m;
}

// Sorts all 10! = 3628800 orders into slots by the definition and compares the histogram with the
// table. Later tests rely on the table for ties too large to enumerate.
TEST(FinePlayerRanksTables, PermutationCountsMatchEveryOrderOfTenPositions) {
    std::vector<std::int64_t> histogram(512, 0);
    std::vector<int> order(10);
    // next_permutation visits every order only when it starts from the ascending one.
    std::iota(order.begin(), order.end(), 0);
    do {
        ++histogram[slotOfOrder(order)];
    } while (std::next_permutation(order.begin(), order.end()));
    for (int m = 0; m < 512; ++m) {
        EXPECT_EQ(FinePlayerRanks::NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION[m],
                  histogram[m])
            << "entry " << m;
    }
}

// ---------------------------------------------------------------------------------------------
// Samples

TEST(FinePlayerRanks, DefaultConstructionHas512ZeroWeights) {
    const FinePlayerRanks ranks;
    EXPECT_EQ(ranks.weights, Distribution(512, 0.0));
}

TEST(FinePlayerRanks, EdgeCases) {
    struct Case {
        Strengths strengths;
        std::map<int, double> expected;  // slot -> fraction of the weight
    };
    // For {1, 5, 5, 9} position 3 comes first. Then 1 before 2 gives 4 + 1 = 5, and 2 before 1
    // gives 4 + 2 + 1 = 7, each with half of the weight.
    const std::vector<Case> cases{
        {{9, 1}, {{0, 1.0}}},
        {{1, 9}, {{1, 1.0}}},
        {{4, 4}, {{0, 0.5}, {1, 0.5}}},
        {{5, 5, 1}, {{0, 0.5}, {1, 0.5}}},
        {{7, 7, 7}, {{3, 1.0 / 6}, {1, 1.0 / 3}, {0, 1.0 / 3}, {2, 1.0 / 6}}},
        {{3, 3, 1, 1}, {{0, 0.5}, {1, 0.5}}},
        {{1, 5, 5, 9}, {{5, 0.5}, {7, 0.5}}},
        {{9, 5, 5, 1}, {{0, 1.0}}},
        {{2, 2, 7, 7}, {{2, 0.25}, {3, 0.25}, {6, 0.25}, {7, 0.25}}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {{511, 1.0}}},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {{0, 1.0}}},
        // Evaluator-sized strengths: a straight flush beats a pair, position 2 best.
        {{(1ULL << 26) | 77, (1ULL << 26) | 77, (1ULL << 33) | 5}, {{2, 0.5}, {3, 0.5}}},
    };
    // A weight other than 1 shows that the fractions are scaled by it.
    const double weight = 3.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.strengths));
        Distribution expected(512, 0.0);
        for (const auto& [slot, fraction] : c.expected) expected[slot] = fraction * weight;
        const Distribution actual = added(c.strengths, weight);
        expectDistribution(actual, expected, 1e-12);
        // Splitting a tie must neither lose nor create weight.
        EXPECT_NEAR(sum(actual), weight, 1e-12);
    }
}

TEST(FinePlayerRanks, SingleOrNoStrengthLeavesTheWeightsUnchanged) {
    FinePlayerRanks ranks;
    ranks.AddRanks({3, 8}, 2.0);
    // Taken after a real sample, so that a call which cleared the weights would show up as well as
    // one which added to them.
    const Distribution before = ranks.weights;
    ranks.AddRanks({}, 5.0);
    ranks.AddRanks({42}, 5.0);
    EXPECT_EQ(ranks.weights, before);
}

TEST(FinePlayerRanks, TiesOfEverySizeVisitEachRecordPatternOnce) {
    const double weight = 1.75;
    // Goes from a pair up to all ten players tied.
    for (int k = 2; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const Distribution actual = added(Strengths(static_cast<std::size_t>(k), 1234), weight);
        // All k positions tied: every record set of 0..k-1 occurs, nothing above slot 2^(k-1)-1.
        int nonZero = 0;
        for (int s = 0; s < 512; ++s) {
            if (actual[s] > 0) ++nonZero;
            // With k positions the highest record is k - 1, whose bit is k - 2. For k = 3, slots 0
            // to 3 can occur and slot 4 is the first that must stay at zero.
            if (s >= (1 << (k - 1))) {
                EXPECT_EQ(actual[s], 0.0) << "slot " << s;
            }
        }
        // Each of the k - 1 positions above 0 may or may not be a record, which gives 2^(k-1)
        // patterns.
        EXPECT_EQ(nonZero, 1 << (k - 1));
        EXPECT_NEAR(sum(actual), weight, 1e-12);
        // Eight tied players mean 8! = 40320 orders, still few enough to enumerate.
        if (k <= 8) {
            expectDistribution(actual, bruteForce(Strengths(k, 1234), weight), 1e-12);
        } else {
            // Nine or ten tied: the count table, checked against all 10! orders above, with the
            // positions a run does not use placed in front as records.
            Distribution expected(512, 0.0);
            for (int s = 0; s < (1 << (k - 1)); ++s) {
                // For k = 9 the added bit is 256: position 9 is placed first and the other nine
                // follow in 9! ways, hence the division by 9!. For k = 10 no bit is added and the
                // divisor is 10!.
                expected[s] = FinePlayerRanks::NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION
                                  [s | (511 & ~((1 << (k - 1)) - 1))] *
                              weight / FinePlayerRanks::FACTORIALS[k];
            }
            expectDistribution(actual, expected, 1e-15);
        }
    }
}

TEST(FinePlayerRanks, TenEqualStrengthsFillEverySlotByItsOrderCount) {
    // The count table is checked against all 10! orders above.
    const double weight = 2.0;
    const Distribution actual = added(Strengths(10, 99), weight);
    Distribution expected(512);
    for (int s = 0; s < 512; ++s) {
        // Each slot receives its share of the 10! = 3628800 equally likely orders.
        expected[s] = FinePlayerRanks::NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION[s] *
                      weight / 3628800.0;
        EXPECT_GT(actual[s], 0.0) << "slot " << s;
    }
    expectDistribution(actual, expected, 1e-15);
    EXPECT_NEAR(sum(actual), weight, 1e-12);
}

TEST(FinePlayerRanks, MatchesEveryTieBreakingOrderForRandomSamples) {
    // Few distinct values per sample give many ties, several runs per sample and long runs.
    // Values at the very top of the 64-bit range are included on purpose.
    const std::vector<std::uint64_t> values{1,          2,         3,         (1ULL << 26) | 4,
                                            1ULL << 33, MAX64 - 2, MAX64 - 1, MAX64};
    std::mt19937_64 rng(20240611);
    int checked = 0;
    while (checked < 250) {
        const int n = 2 + static_cast<int>(rng() % 7);  // 2 to 8 players
        // Number of draws for the pool. The same value can be drawn twice, so a sample may hold
        // fewer distinct strengths than this.
        const std::size_t distinct = 1 + rng() % 4;
        std::vector<std::uint64_t> pool;
        for (std::size_t i = 0; i < distinct; ++i) pool.push_back(values[rng() % values.size()]);
        Strengths strengths;
        for (int p = 0; p < n; ++p) strengths.push_back(pool[rng() % pool.size()]);
        // Weights range from 0.25 to 10.24.
        const double weight = 0.25 + static_cast<double>(rng() % 1000) / 100.0;

        SCOPED_TRACE(describe(strengths));
        const Distribution actual = added(strengths, weight);
        expectDistribution(actual, bruteForce(strengths, weight), 1e-12);
        EXPECT_NEAR(sum(actual), weight, 1e-12);
        ++checked;
        // Ends at the first failing sample, so that the trace above names the one to look at.
        if (HasFailure()) break;
    }
}

TEST(FinePlayerRanks, MatchesEveryTieBreakingOrderForNineAndTenPlayers) {
    std::mt19937_64 rng(99);
    int checked = 0;
    while (checked < 60) {
        const int n = 9 + static_cast<int>(rng() % 2);
        Strengths strengths;
        for (int p = 0; p < n; ++p) strengths.push_back(1 + rng() % 4);
        // Multiplies the factorials of the tie sizes, which is the number of orders bruteForce
        // would visit. Ties of 4, 3, 2 and 1 give 24 * 6 * 2 = 288.
        double orders = 1;  // keep the enumeration small
        for (std::uint64_t v = 1; v <= 4; ++v) {
            const auto k = std::count(strengths.begin(), strengths.end(), v);
            for (int i = 2; i <= k; ++i) orders *= i;
        }
        // A skipped sample does not raise checked, so 60 samples are still compared. Ties of 7 and
        // 3 would need 5040 * 6 = 30240 orders and are passed over.
        if (orders > 20000) continue;
        SCOPED_TRACE(describe(strengths));
        const Distribution actual = added(strengths, 1.0);
        expectDistribution(actual, bruteForce(strengths, 1.0), 1e-12);
        ++checked;
        if (HasFailure()) break;
    }
}

// Builds samples without ties, so each has one finishing order. The slot must agree with getIndex
// and must decode back into the records of that order.
TEST(FinePlayerRanks, SlotsReadBackAsRecordsFromBestPlacedDown) {
    FinePlayerRanks helper;
    std::mt19937_64 rng(5);
    for (int round = 0; round < 500; ++round) {
        const int n = 2 + static_cast<int>(rng() % 9);
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        Strengths strengths(static_cast<std::size_t>(n));
        // Strengths fall by one per place, so no two are equal and the whole weight lands in a
        // single slot.
        for (int place = 0; place < n; ++place) strengths[order[place]] = 100 - place;

        const Distribution actual = added(strengths, 1.0);
        const auto slot =
            static_cast<int>(std::find(actual.begin(), actual.end(), 1.0) - actual.begin());
        // When no entry is exactly 1.0, find returns the end and slot is 512, which fails here
        // before it is used.
        ASSERT_LT(slot, 512);
        EXPECT_EQ(helper.getIndex(order, 0), slot);

        std::vector<int> records;
        // Any value above the highest position, 9, makes the first placed position a record.
        int minimum = 99;
        for (int p : order) {
            if (p < minimum) records.push_back(minimum = p);
        }
        std::vector<int> readBack;
        for (int rest = slot;;) {
            // The highest set bit names the next record. Slot 5 gives 32 - 29 = 3, clearing bit 2
            // leaves 1, which gives 1, and the remaining 0 gives position 0. Zero is handled apart
            // because clz is undefined for it.
            const int best = rest == 0 ? 0 : 32 - __builtin_clz(static_cast<unsigned>(rest));
            readBack.push_back(best);
            // Position 0 closes each list, since it is a record in every order.
            if (rest == 0) break;
            // Drops the record just read, so the next round finds a lower one.
            rest &= ~(1 << (best - 1));
        }
        EXPECT_EQ(readBack, records);
    }
}

TEST(FinePlayerRanks, SampleListConstructorAndFillRanks) {
    const std::vector<Strengths> samples{{5, 5, 1}, {1, 2, 3, 4}, {}, {7}, {2, 2, 7, 7}, {8, 8}};
    FinePlayerRanks sequential;
    for (const auto& sample : samples) sequential.AddRanks(sample, 0.5);

    const FinePlayerRanks constructed(samples, 0.5);
    // Compared exactly, not within a tolerance: the constructor has to end with the same values as
    // adding the samples one by one.
    EXPECT_EQ(constructed.weights, sequential.weights);
    EXPECT_NEAR(sum(constructed.weights), 2.0, 1e-12);  // four samples of two players or more

    FinePlayerRanks filled;
    // Puts weight in first, so the comparison below fails unless FillRanks discards what was
    // there.
    filled.AddRanks({9, 9, 9, 9, 9}, 10.0);
    filled.FillRanks(samples, 0.5);
    EXPECT_EQ(filled.weights, sequential.weights);

    // An empty list still resets the weights to 512 zeros.
    filled.FillRanks({}, 1.0);
    EXPECT_EQ(filled.weights, Distribution(512, 0.0));
}

TEST(FinePlayerRanks, IsAnIndependentValue) {
    FinePlayerRanks original;
    original.AddRanks({1, 2}, 1.0);
    // The copy needs weights of its own. {1, 2} went to slot 1 and {2, 1} goes to slot 0, so a
    // shared vector would show 1.0 in slot 0 of the original.
    FinePlayerRanks copy = original;
    copy.AddRanks({2, 1}, 1.0);
    EXPECT_EQ(original.weights[0], 0.0);
    EXPECT_EQ(copy.weights[0], 1.0);
    std::map<int, FinePlayerRanks> byAmount;  // filled slot by slot, as the pot split does
    // The map creates a default object on first access, and writing to slot 7 at once relies on
    // its weights already having 512 entries.
    byAmount[100].weights[7] += 2.0;
    EXPECT_EQ(byAmount[100].weights.size(), 512u);
    EXPECT_EQ(byAmount[100].weights[7], 2.0);
}

// ---------------------------------------------------------------------------------------------
// Samples outside the caller's guarantees

TEST(FinePlayerRanksOutsideContract, MoreThanTenStrengthsRecordNothing) {
    // Covers both a tie of eleven and twelve distinct strengths; neither may change a weight.
    FinePlayerRanks ranks;
    ranks.AddRanks(Strengths(11, 5), 1.0);
    ranks.AddRanks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1.0);
    EXPECT_EQ(ranks.weights, Distribution(512, 0.0));
}

TEST(FinePlayerRanksOutsideContract, ZeroIsAnOrdinaryStrength) {
    // A tolerance of 0 demands equal distributions: just the order of the strengths counts, not
    // their size.
    expectDistribution(added({0, 0}, 1.0), added({4, 4}, 1.0), 0.0);
    expectDistribution(added({0, 5}, 1.0), added({1, 5}, 1.0), 0.0);
    expectDistribution(added(Strengths(10, 0), 1.0), added(Strengths(10, 1), 1.0), 0.0);
    std::mt19937_64 rng(3);
    for (int round = 0; round < 100; ++round) {
        Strengths strengths;
        const int n = 2 + static_cast<int>(rng() % 7);
        // Draws from 0 to 2, so zero appears often, alone and in ties.
        for (int p = 0; p < n; ++p) strengths.push_back(rng() % 3);
        SCOPED_TRACE(describe(strengths));
        expectDistribution(added(strengths, 1.0), bruteForce(strengths, 1.0), 1e-12);
    }
}

TEST(FinePlayerRanksOutsideContract, ShrunkWeightsAreRestoredBeforeAdding) {
    FinePlayerRanks ranks;
    // Leaves no entries at all, so AddRanks must bring the size back to 512 before it writes.
    ranks.weights.clear();
    ranks.AddRanks({1, 2, 3}, 1.0);
    ASSERT_EQ(ranks.weights.size(), 512u);
    // The order is 2, 1, 0; positions 2 and 1 set bits 2 and 1, which add up to slot 3.
    EXPECT_EQ(ranks.weights[3], 1.0);
}

// ---------------------------------------------------------------------------------------------
// Helpers

TEST(FinePlayerRanksHelpers, Smooth) {
    // smooth replaces each value by its rank from 0 upwards and keeps the places: in {7, 3, 5} the
    // 3 becomes 0, the 5 becomes 1 and the 7 becomes 2.
    const FinePlayerRanks ranks;
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases{
        {{}, {}},
        {{6}, {0}},
        {{4, 9}, {0, 1}},
        {{9, 4}, {1, 0}},
        {{7, 3, 5}, {2, 0, 1}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {{5, 2, 5}, {1, 0, 1}},  // equal values share the lowest rank
        {{30, -4, 12, 0, 11, 7, 9, 2, 5, 1, 3, 100}, {10, 0, 9, 1, 8, 6, 7, 3, 5, 2, 4, 11}},
    };
    for (const auto& [values, expected] : cases) EXPECT_EQ(ranks.smooth(values), expected);

    // Random distinct values against counting smaller values.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 0 to 13, so the empty list is drawn too.
        std::vector<int> values(rng() % 14);
        std::iota(values.begin(), values.end(), -3);
        std::shuffle(values.begin(), values.end(), rng);
        // Spreads the values from -9 upwards in steps of 3, so they are neither contiguous nor all
        // positive.
        for (auto& v : values) v *= 3;
        std::vector<int> expected;
        for (int v : values) {
            // Among distinct values, the rank is the number of smaller ones.
            expected.push_back(static_cast<int>(
                std::count_if(values.begin(), values.end(), [v](int w) { return w < v; })));
        }
        EXPECT_EQ(ranks.smooth(values), expected);
    }
}

TEST(FinePlayerRanksHelpers, GetIndex) {
    const FinePlayerRanks ranks;
    struct Case {
        std::vector<int> order;
        // Subtracted from each record before its table value is looked up.
        int offset;
        std::int64_t expected;
    };
    // With offset 2, the records 5, 3, 2 become 3, 1, 0 and add 4 + 1 + 0 = 5. The later rows
    // cover shifted positions below 0 or above 9, which contribute nothing.
    const std::vector<Case> cases{
        {{}, 0, 0},           {{3, 1, 2, 0}, 0, 5},
        {{0, 1, 2, 3}, 0, 0}, {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0, 511},
        {{5, 3, 4, 2}, 2, 5},  // records 5, 3, 2 shifted to 3, 1, 0
        {{2, 1}, -1, 6},       // records shifted to 3 and 2
        {{100, 3}, 0, 4},      // 100 is not below the starting minimum of 99
        {{12, 11, 4}, 0, 8},   // records without a table entry add nothing
        {{1, 0}, 1, 0},        // 0 - 1 has no table entry either
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ranks.getIndex(c.order, c.offset), c.expected)
            << "order size " << c.order.size() << " offset " << c.offset;
    }
}
