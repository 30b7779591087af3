// The sorting networks and the record-pattern stepper behind the tie split.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "backend/intensiveCalculations/finishingOrders/recordPatternStepper.h"
#include "backend/intensiveCalculations/finishingOrders/sortingNetworks.h"

namespace fo = backend::intensiveCalculations::finishingOrders;

namespace {

// Bit v set for every value v that is smaller than everything before it.
int recordMask(const std::vector<int>& values) {
    // Starts above the values used here, so the first value counts as a record whatever it is. {1,
    // 2, 0} has the records 1 and 0 and gives mask 3. Values must stay below 31 for the shift to
    // fit an int.
    int minimum = 1 << 30;
    int mask = 0;
    for (int v : values) {
        if (v < minimum) {
            minimum = v;
            mask |= 1 << v;
        }
    }
    return mask;
}

// Ranks of distinct values among themselves, by counting smaller values.
std::vector<int> ranks(const std::vector<int>& values) {
    // {9, 4, 7} becomes {2, 0, 1}. Equal values would share a rank, and the result would no longer
    // be a permutation.
    std::vector<int> result;
    for (int v : values) {
        result.push_back(static_cast<int>(
            std::count_if(values.begin(), values.end(), [v](int w) { return w < v; })));
    }
    return result;
}

// Every arrangement the stepper produces from the descending run of the given values, by rank.
std::vector<std::vector<int>> stepperArrangements(std::vector<int> run) {
    // The run is a private copy that the stepper rearranges in place through the pointer below, so
    // the vector must not be resized while stepping.
    std::sort(run.begin(), run.end(), std::greater<int>());
    // The starting order is an arrangement too, so the list ends up one longer than the number of
    // moves.
    std::vector<std::vector<int>> arrangements{ranks(run)};
    fo::RecordPatternStepper stepper(run.data(), static_cast<int>(run.size()));
    while (stepper.next()) arrangements.push_back(ranks(run));
    EXPECT_FALSE(stepper.next()) << "the stepper must stay finished";
    EXPECT_EQ(stepper.moveNumber(), stepper.numberOfMoves());
    return arrangements;
}

std::vector<int> descendingRun(int k) {
    std::vector<int> run(static_cast<std::size_t>(k));
    // Filling from the back gives 3, 2, 1, 0 for k = 4, which is also its own rank sequence.
    std::iota(run.rbegin(), run.rend(), 0);
    return run;
}

}  // namespace

TEST(SortingNetworks, SortEveryZeroOneInputOfEverySize) {
    // Zero-one principle: a comparator network sorts everything iff it sorts every 0/1 input.
    for (int n = 2; n <= fo::MAX_NETWORK_SIZE; ++n) {
        // The bits of the counter are the input: for n = 3, bits = 1 gives {1, 0, 0}, which must
        // come out as {0, 0, 1}.
        for (int bits = 0; bits < (1 << n); ++bits) {
            int values[fo::MAX_NETWORK_SIZE];
            for (int i = 0; i < n; ++i) values[i] = (bits >> i) & 1;
            ASSERT_TRUE(fo::sortSmall(values, n, std::less<int>()));
            ASSERT_TRUE(std::is_sorted(values, values + n)) << "n=" << n << " bits=" << bits;
        }
    }
}

TEST(SortingNetworks, OrderPositionsByDescendingKeyAndKeepThem) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 2000; ++round) {
        const int n = 2 + static_cast<int>(rng() % 9);
        std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
        for (auto& key : keys) key = rng() % 4;  // plenty of equal keys
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        // The network moves positions while the comparison looks up their keys, so the keys
        // themselves stay put.
        fo::sortSmall(order.data(), n, [&](int a, int b) { return keys[a] > keys[b]; });
        // Equal keys may come out in either order; only a rising key is an error.
        for (int i = 1; i < n; ++i) ASSERT_GE(keys[order[i - 1]], keys[order[i]]);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i) << "a position was lost";
    }
}

TEST(SortingNetworks, SizesWithoutNetworkAreLeftAlone) {
    std::vector<int> values{5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 10};
    const std::vector<int> before = values;
    EXPECT_FALSE(fo::sortSmall(values.data(), 11, std::less<int>()));
    EXPECT_EQ(values, before);
    // One value or none is already in order, so the call reports success, unlike size 11, where
    // false tells the caller that nothing was sorted.
    EXPECT_TRUE(fo::sortSmall(values.data(), 1, std::less<int>()));
    EXPECT_TRUE(fo::sortSmall(values.data(), 0, std::less<int>()));
    EXPECT_EQ(values, before);
}

TEST(RecordPatternStepper, ListedSequencesForTwoToFourPositions) {
    using Sequence = std::vector<std::vector<int>>;
    EXPECT_EQ(stepperArrangements({0, 1}), (Sequence{{1, 0}, {0, 1}}));
    // The records of these four give the masks 7, 3, 1 and 5, which are the subsets of {0, 1, 2}
    // that contain 0.
    EXPECT_EQ(stepperArrangements({0, 1, 2}),
              (Sequence{{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}}));
    // The largest value leads in the first four and trails in the last four. A leading 3 is a
    // record and a trailing one is not, so the halves cover the patterns with and without it; one
    // exchange of the two ends joins them.
    EXPECT_EQ(stepperArrangements({0, 1, 2, 3}), (Sequence{{3, 2, 1, 0},
                                                           {3, 1, 2, 0},
                                                           {3, 0, 2, 1},
                                                           {3, 2, 0, 1},
                                                           {1, 2, 0, 3},
                                                           {0, 2, 1, 3},
                                                           {2, 0, 1, 3},
                                                           {2, 1, 0, 3}}));
}

TEST(RecordPatternStepper, VisitsEveryRecordPatternExactlyOnce) {
    for (int k = 2; k <= fo::MAX_RUN_LENGTH; ++k) {
        SCOPED_TRACE(k);
        const auto arrangements = stepperArrangements(descendingRun(k));
        ASSERT_EQ(arrangements.size(), std::size_t{1} << (k - 1));
        EXPECT_EQ(arrangements.front(), descendingRun(k));
        std::set<int> patterns;
        for (const auto& arrangement : arrangements) {
            std::vector<int> sorted = arrangement;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> identity(static_cast<std::size_t>(k));
            std::iota(identity.begin(), identity.end(), 0);
            ASSERT_EQ(sorted, identity) << "not a rearrangement of the run";
            const int mask = recordMask(arrangement);
            EXPECT_TRUE(mask & 1) << "the smallest member is always a record";
            EXPECT_TRUE(patterns.insert(mask).second) << "record pattern repeated: " << mask;
        }
        // 2^(k-1) distinct subsets that all contain the smallest member: that is all of them.
        EXPECT_EQ(patterns.size(), std::size_t{1} << (k - 1));
    }
}

TEST(RecordPatternStepper, MoveCountsAndShape) {
    for (int k = 2; k <= fo::MAX_RUN_LENGTH; ++k) {
        SCOPED_TRACE(k);
        // The table and the stepper must agree: k = 5 means 15 moves from the start to the last of
        // 16 arrangements.
        EXPECT_EQ(fo::RECORD_PATTERN_STEPPER_MOVES[k], (1 << (k - 1)) - 1);
        std::vector<int> run = descendingRun(k);
        EXPECT_EQ(fo::RecordPatternStepper(run.data(), k).numberOfMoves(), (1 << (k - 1)) - 1);

        const auto arrangements = stepperArrangements(run);
        const std::size_t half = arrangements.size() / 2;
        // Shorter runs lack this shape: for k = 3 the second arrangement {1, 2, 0} already has its
        // largest value in the middle.
        for (std::size_t m = 0; k >= 4 && m < arrangements.size(); ++m) {
            if (m < half) {
                EXPECT_EQ(arrangements[m].front(), k - 1) << "move " << m;
            } else {
                EXPECT_EQ(arrangements[m].back(), k - 1) << "move " << m;
            }
        }
        if (k <= 5) {
            for (std::size_t m = 1; m < arrangements.size(); ++m) {
                int changed = 0;
                // An exchange of two distinct ranks changes exactly two places. Longer runs are
                // not held to this.
                for (int i = 0; i < k; ++i) changed += arrangements[m][i] != arrangements[m - 1][i];
                EXPECT_EQ(changed, 2) << "move " << m << " is not an exchange";
            }
        }
    }
}

// Ranking removes the gaps: 9, 7, 4, 2, 1, 0 starts out as 5, 4, 3, 2, 1, 0, so a difference could
// only come from moves that depend on the values.
TEST(RecordPatternStepper, MovesDependOnlyOnTheRunLength) {
    // The same run length over different positions gives the same sequence by rank.
    EXPECT_EQ(stepperArrangements({9, 7, 4, 2, 1, 0}), stepperArrangements(descendingRun(6)));
    EXPECT_EQ(stepperArrangements({8, 6, 5, 3, 2, 1, 0, 4, 7}),
              stepperArrangements(descendingRun(9)));
}

TEST(RecordPatternStepper, RunsOutsideTwoToTenHaveNoMoves) {
    std::vector<int> run{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const std::vector<int> before = run;
    // The array holds twelve values, so even the largest length stays inside it, and a stray write
    // would show in the comparison with the copy.
    for (int k : {-1, 0, 1, 11, 12}) {
        fo::RecordPatternStepper stepper(run.data(), k);
        EXPECT_EQ(stepper.numberOfMoves(), 0);
        EXPECT_FALSE(stepper.next());
        EXPECT_EQ(run, before);
    }
}
