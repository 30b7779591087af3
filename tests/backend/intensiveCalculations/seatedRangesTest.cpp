#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/seatedRanges.h"
#include "support/engineTestSupport.h"

namespace {

using namespace backend::intensiveCalculations;

using namespace engineTest;

// The weight of all deals of pairwise disjoint hands, walking the definition: every combination
// of one group per position with groups, weighted by the product of the group weights, and in it
// every combination of one dealable hand per position that has a dealable hand anywhere; a
// combination of groups in which such a position has none counts nothing.
double dealWeightByGroups(const WeightedRanges& ranges, CardMask excluded) {
    std::vector<std::size_t> grouped, seatedPositions;
    for (std::size_t p = 0; p < ranges.size() && p < kMaxPlayers; ++p) {
        if (ranges[p].empty()) continue;
        grouped.push_back(p);
        bool dealable = false;
        for (const auto& group : ranges[p])
            dealable = dealable || !dealableHands(group.hands, excluded).empty();
        if (dealable) seatedPositions.push_back(p);
    }
    double sum = 0;
    std::vector<std::size_t> groupOf(kMaxPlayers, 0);
    while (true) {
        double w = 1;
        for (const std::size_t p : grouped) w *= ranges[p][groupOf[p]].weight / 1000.0;
        // Hands of the seated positions in the chosen groups, walked recursively.
        std::vector<std::vector<CardMask>> lists;
        for (const std::size_t p : seatedPositions)
            lists.push_back(dealableHands(ranges[p][groupOf[p]].hands, excluded));
        std::function<void(std::size_t, CardMask)> walk = [&](std::size_t s, CardMask used) {
            if (s == lists.size()) {
                sum += w;
                return;
            }
            for (const CardMask hand : lists[s])
                if (!(hand & used)) walk(s + 1, used | hand);
        };
        if (seatedPositions.size() >= 2) walk(0, 0);
        std::size_t k = 0;
        while (k < grouped.size() && ++groupOf[grouped[k]] == ranges[grouped[k]].size())
            groupOf[grouped[k++]] = 0;
        if (k == grouped.size()) break;
    }
    return sum;
}

// The same from the seating: every combination of one hand per seat, weighted by the product of
// the hands' summed weights and the scale of the positions that sit out.
double dealWeightBySeats(const SeatedRanges& seated) {
    if (seated.seats.size() < 2) return 0;
    double sum = 0;
    std::function<void(std::size_t, CardMask, double)> walk = [&](std::size_t s, CardMask used,
                                                                  double w) {
        if (s == seated.seats.size()) {
            sum += w;
            return;
        }
        const SeatHands& seat = seated.seats[s];
        for (std::size_t i = 0; i < seat.hands.size(); ++i)
            if (!(seat.hands[i] & used))
                walk(s + 1, used | seat.hands[i], w * seat.weights[i] / 1000.0);
    };
    walk(0, 0, seated.scale);
    return sum;
}

// Random ranges of two to four positions from tokens that overlap, repeat across groups, name
// one card twice, or touch the board: the seating weighs every deal as the group walk does.
TEST(SeatedRanges, WeighDealsAsTheWalkOverGroups) {
    const std::vector<std::string> tokens = {"AA",  "KK",   "AKs", "AhKh", "AdAd", "QcJc",
                                             "72o", "Ah7c", "T9s", "2d2h", "JJ",   "KQo"};
    const std::vector<std::string> boards = {"", "Ah7c2d", "KdQc"};
    std::mt19937 generator(20261212);
    for (int round = 0; round < 60; ++round) {
        const std::string board = boards[round % boards.size()];
        const CardMask excluded = getBoardFromNonSeperatedString(board);
        WeightedRanges ranges(2 + generator() % 3);
        for (auto& range : ranges) {
            const int groups = static_cast<int>(generator() % 3);  // 0: an empty seat
            for (int g = 0; g < groups; ++g) {
                std::string text;
                for (int t = 0; t < 1 + static_cast<int>(generator() % 3); ++t)
                    text += (text.empty() ? "" : ",") + tokens[generator() % tokens.size()];
                const double weight = static_cast<double>(generator() % 5) * 250.0;
                range.push_back({weight, text});
            }
        }
        const SeatedRanges seated = seatRanges(ranges, excluded);
        const double expected = dealWeightByGroups(ranges, excluded);
        EXPECT_NEAR(dealWeightBySeats(seated), expected, 1e-9 * (1 + expected)) << round;
        for (const SeatHands& seat : seated.seats) {
            EXPECT_TRUE(seat.possible);
            for (const CardMask hand : seat.hands) {
                EXPECT_EQ(__builtin_popcountll(hand), 2);
                EXPECT_EQ(hand & excluded, 0u);
            }
        }
    }
}

TEST(SeatedRanges, SitOutEmptySeatsAndPositionsBeyondTheMaximum) {
    // Position 1 holds only a hand on the board: it sits out and scales by its summed weights;
    // position 2 is empty; a hand of weight 0 is kept until dropped.
    WeightedRanges ranges =
        makeRanges({{{1000, "AA"}, {0, "KK"}}, {{500, "AhKd"}, {250, "Ah7c"}}, {}, {{1000, "QQ"}}});
    ranges.resize(kMaxPlayers + 3, ranges[3]);
    SeatedRanges seated = seatRanges(ranges, getBoardFromNonSeperatedString("Ah7c2d"));
    EXPECT_DOUBLE_EQ(seated.scale, 0.75);
    ASSERT_EQ(seated.seats.size(), kMaxPlayers - 2);  // positions 0 and 3 to 9
    EXPECT_EQ(seated.seats[0].position, 0u);
    EXPECT_EQ(seated.seats[1].position, 3u);
    EXPECT_EQ(seated.seats.back().position, kMaxPlayers - 1);
    EXPECT_EQ(seated.seats[0].hands.size(), 3u + 6u);  // AA without the board's ace, KK
    dropZeroWeights(seated);
    EXPECT_EQ(seated.seats[0].hands.size(), 3u);
    for (const double w : seated.seats[0].weights) EXPECT_EQ(w, 1000.0);
}

}  // namespace
