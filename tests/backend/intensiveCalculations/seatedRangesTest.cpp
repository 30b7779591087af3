#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/monteCarloSampler.h"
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

// Whether the seats chosen by the mask can each get a hand of positive weight with no card shared:
// every combination tried, the oracle of the deal search.
bool seatsDealableByWalk(const SeatedRanges& seated, unsigned mask) {
    std::vector<const SeatHands*> chosen;
    for (std::size_t s = 0; s < seated.seats.size(); ++s)
        if ((mask & (1U << s)) != 0) chosen.push_back(&seated.seats[s]);
    std::function<bool(std::size_t, CardMask)> walk = [&](std::size_t s, CardMask used) {
        if (s == chosen.size()) return true;
        for (std::size_t i = 0; i < chosen[s]->hands.size(); ++i)
            if (chosen[s]->weights[i] > 0 && !(chosen[s]->hands[i] & used) &&
                walk(s + 1, used | chosen[s]->hands[i]))
                return true;
        return false;
    };
    return walk(0, 0);
}

// Ranges over a few cards, so that many tables cannot all be dealt, some only as a whole (three
// players on five cards: every two of them can be dealt): the search agrees with the walk over
// every combination, and the seats it names are a set the walk cannot deal, with no smaller one.
// The deal sampler of the sampling roads refuses exactly the tables the search refuses.
TEST(SeatedRanges, FindTheFewestSeatsThatCannotBeDealtTogether) {
    const std::vector<std::string> tokens = {"AhKh", "KhQs", "AhQs", "QsQh", "AhAs", "KhKs",
                                             "AsKs", "QhKh", "AhQh", "AKs",  "QQ",   "22"};
    const std::vector<std::string> boards = {"", "Ks2c3d", "AsQh"};
    std::mt19937 generator(20261217);
    int blockedTables = 0;
    for (int round = 0; round < 200; ++round) {
        const std::string board = boards[round % boards.size()];
        const CardMask excluded = getBoardFromNonSeperatedString(board);
        WeightedRanges ranges(2 + generator() % 4);
        for (auto& range : ranges) {
            std::string text;
            for (int t = 0; t < 1 + static_cast<int>(generator() % 2); ++t)
                text += (text.empty() ? "" : ",") + tokens[generator() % tokens.size()];
            range.push_back({generator() % 4 == 0 ? 0.0 : 1000.0, text});
        }
        SeatedRanges seated = seatRanges(ranges, excluded);
        const unsigned all = (1U << seated.seats.size()) - 1;
        const bool dealable = seatsDealableByWalk(seated, all);
        EXPECT_EQ(dealPossible(seated), dealable) << round;
        const std::vector<std::size_t> blocked = seatsNotDealtTogether(seated);
        EXPECT_EQ(blocked.empty(), dealable) << round;
        if (dealable) continue;
        ++blockedTables;
        unsigned mask = 0;
        for (const std::size_t s : blocked) mask |= 1U << s;
        EXPECT_FALSE(seatsDealableByWalk(seated, mask)) << round;
        for (unsigned smaller = 1; smaller <= all; ++smaller)
            if (static_cast<std::size_t>(__builtin_popcount(smaller)) < blocked.size())
                EXPECT_TRUE(seatsDealableByWalk(seated, smaller)) << round << " " << smaller;
        if (seated.seats.size() >= 2) {
            detail::DealSampler sampler(ranges, excluded, 0, 1);
            EXPECT_FALSE(sampler.valid()) << round;
        }
    }
    EXPECT_GT(blockedTables, 20);

    // Two players who both need the king of hearts, beside one who does not; three players on
    // five cards, any two of whom can be dealt.
    const struct {
        WeightedRangeTexts ranges;
        std::string board;
        std::vector<std::size_t> blocked;
    } cases[] = {
        {{{{1000, "AhKh"}}, {{1000, "KhQs"}}, {{1000, "22,33,44,55,66,77,88,99,TT,JJ,QQ,KK,AA"}}},
         "2s9s4cQd",
         {0, 1}},
        {{{{1000, "AhKh"}}, {{1000, "KhQs"}}}, "", {0, 1}},
        {{{{1000, "AhKh,AhQh,AhJh,AhTh,KhQh,KhJh,KhTh,QhJh,QhTh,JhTh"}},
          {{1000, "AhKh,AhQh,AhJh,AhTh,KhQh,KhJh,KhTh,QhJh,QhTh,JhTh"}},
          {{1000, "AhKh,AhQh,AhJh,AhTh,KhQh,KhJh,KhTh,QhJh,QhTh,JhTh"}},
          {{1000, "AA,KK"}}},
         "",
         {0, 1, 2}},
    };
    for (const auto& c : cases) {
        const WeightedRanges ranges = makeRanges(c.ranges);
        const CardMask board = getBoardFromNonSeperatedString(c.board);
        const SeatedRanges seated = seatRanges(ranges, board);
        EXPECT_FALSE(dealPossible(seated)) << c.board;
        EXPECT_EQ(seatsNotDealtTogether(seated), c.blocked) << c.board;
        EXPECT_FALSE(detail::DealSampler(ranges, board, 0, 1).valid()) << c.board;
        // Without the player the others can be dealt.
        WeightedRanges fewer = ranges;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(c.blocked.back()));
        EXPECT_TRUE(dealPossible(seatRanges(fewer, board))) << c.board;
        EXPECT_TRUE(detail::DealSampler(fewer, board, 0, 1).valid()) << c.board;
    }
}

}  // namespace
