#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "backend/intensiveCalculations/monteCarloEquity.h"
#include "backend/intensiveCalculations/monteCarloHelper.h"
#include "backend/intensiveCalculations/monteCarloSampler.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "support/batchMeans.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using namespace engineTest;

// Technical text of every starting-hand class: all 1326 hands.
std::string everyClass() {
    const std::string ranks = "AKQJT98765432";
    std::string text;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        for (std::size_t j = i; j < ranks.size(); ++j) {
            if (!text.empty()) text += ',';
            if (i == j)
                text += std::string{ranks[i], ranks[i]};
            else
                text += std::string{ranks[i], ranks[j], 's'} + ',' +
                        std::string{ranks[i], ranks[j], 'o'};
        }
    }
    return text;
}

double equityOf(const MultiEquityEvaluation& r, std::size_t p) {
    return (r.wins[p] + r.ties[p]) / r.total;
}

// A seeded run of exactly `budget` counted samples with a report every `every` samples; returns
// the reports followed by the final result.
std::vector<MultiEquityEvaluation> runInBatches(const WeightedRanges& ranges,
                                                const std::string& board, const std::string& dead,
                                                std::uint64_t budget, std::uint64_t every,
                                                std::uint64_t seed) {
    std::atomic<bool> abort{false};
    std::vector<MultiEquityEvaluation> reports;
    const auto last = detail::getEquityMonteCarloSeeded(
        ranges, board, dead, abort, [&](const MultiEquityEvaluation& r) { reports.push_back(r); },
        detail::SamplingSchedule::counted(seed, budget, every));
    reports.push_back(last);
    return reports;
}

}  // namespace

TEST(MonteCarloHelper, GroupSearchPassesOverEmptyGroups) {
    const std::vector<std::uint64_t> cumulative = {0, 0, 30, 30, 50};
    EXPECT_EQ(monteCarloHelper::getWeightGroupByIndex(0, cumulative), 1u);
    EXPECT_EQ(monteCarloHelper::getWeightGroupByIndex(29, cumulative), 1u);
    EXPECT_EQ(monteCarloHelper::getWeightGroupByIndex(30, cumulative), 3u);
    EXPECT_EQ(monteCarloHelper::getWeightGroupByIndex(49, cumulative), 3u);
}

TEST(MonteCarloHelper, StructuresAndWeightedDraws) {
    std::vector<std::vector<int>> weights;
    std::vector<std::vector<std::vector<CardMask>>> hands;
    std::vector<std::vector<std::uint64_t>> cumulative;
    const auto ranges = makeRanges({{{1000, "AA"}, {500, "KK"}, {900, ""}}, {}});
    monteCarloHelper::details::createMonteCarloStructures(weights, hands, cumulative, ranges, 2);
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0], (std::vector<int>{1000000, 500000, 900000}));
    EXPECT_EQ(cumulative[0], (std::vector<std::uint64_t>{0, 6000000, 9000000, 9000000}));
    std::mt19937 generator(5);
    std::uniform_int_distribution<std::uint64_t> distribution(0, cumulative[0].back() - 1);
    int aces = 0, kings = 0;
    for (int i = 0; i < 30000; ++i) {
        unsigned long group = 99;
        const CardMask hand = monteCarloHelper::details::getRandomHand(
            cumulative[0], hands[0], generator, distribution, group);
        ASSERT_LT(group, 2u);  // the group without hands never comes up
        (group == 0 ? aces : kings)++;
        EXPECT_EQ(__builtin_popcountll(hand), 2);
    }
    EXPECT_NEAR(static_cast<double>(aces) / kings, 2.0, 0.1);
}

// ----- The deal sampler -----

// Every way of drawing deals must give hands pairwise disjoint and off the board and the dead
// cards, a complete board holding the given one, and the joint law of the hands proportional to
// the product of their weights over disjoint hands. The fixture keeps the deck small (many dead
// cards) so that the exact law can be listed, and mixes a dealt full range with weighted seats.
class DealSamplerLaw
    : public ::testing::TestWithParam<std::tuple<detail::DealSampler::Mode, bool>> {
protected:
    const CardMask board = getBoardFromNonSeperatedString("Kh9d4c");
    // Leaves 2-6 and A of hearts and spades and the queens, jacks and tens of diamonds and clubs.
    const CardMask dead = getBoardFromNonSeperatedString(
        "7h8h9hThJhQh7s8s9sTsJsQsKs2d3d4d5d6d7d8dAd2c3c5c6c7c8c9cKcAcKd");
    const WeightedRanges ranges = makeRanges({
        {{1000, "AhAs,AhKs,AsQd"}, {250, "QdQc,JdJc,5h5s"}, {0, "TdTc"}},
        {{500, everyClass()}},
        {},
        {{1000, "QQ,JJ,TT,55,66"}, {3000, "AhQd,AsJc"}},
    });

    // Exact probability of each tuple of hands (seats 0, 1, 3).
    std::map<std::vector<CardMask>, double> exactLaw() const {
        std::vector<std::vector<std::pair<CardMask, double>>> seats;
        for (const auto& range : ranges) {
            if (range.empty()) continue;
            std::map<CardMask, double> weight;
            for (const auto& group : range)
                for (const CardMask h : getCardsInOne(group.hands, 0))
                    if ((h & (board | dead)) == 0) weight[h] += group.weight;
            seats.emplace_back(weight.begin(), weight.end());
        }
        std::map<std::vector<CardMask>, double> law;
        double total = 0;
        for (const auto& [a, wa] : seats[0])
            for (const auto& [b, wb] : seats[1])
                for (const auto& [c, wc] : seats[2]) {
                    if ((a & b) || (a & c) || (b & c) || wa * wb * wc == 0) continue;
                    law[{a, b, c}] = wa * wb * wc;
                    total += wa * wb * wc;
                }
        for (auto& entry : law) entry.second /= total;
        return law;
    }
};

TEST_P(DealSamplerLaw, DealsFollowTheWeightedRangesOnDisjointHands) {
    const auto [mode, dealFullRanges] = GetParam();
    detail::DealSampler sampler(ranges, board, dead, 11, mode, dealFullRanges);
    ASSERT_TRUE(sampler.valid());
    ASSERT_EQ(sampler.seatCount(), 3u);
    EXPECT_EQ(sampler.seatPosition(2), 3u);
    EXPECT_EQ(sampler.dealtSeatCount(), dealFullRanges ? 1u : 0u);
    EXPECT_EQ(sampler.independentDeals(), mode == detail::DealSampler::Mode::independent);

    const auto law = exactLaw();
    std::map<std::vector<CardMask>, double> seen;
    const int deals = 400000;
    int counted = 0;
    for (int d = 0; d < deals; ++d) {
        if (!sampler.next()) continue;
        ++counted;
        CardMask used = board | dead;
        std::vector<CardMask> tuple;
        for (std::size_t s = 0; s < 3; ++s) {
            const CardMask h = sampler.hand(s);
            ASSERT_EQ(__builtin_popcountll(h), 2);
            ASSERT_EQ(h & used, 0u);
            ASSERT_EQ(sampler.handPacked(s), detail::packCards(h));
            ASSERT_EQ(sampler.handIndex(s),
                      static_cast<std::size_t>(convertBoardTypeToBinaryHand(h)));
            used |= h;
            tuple.push_back(h);
        }
        const CardMask full = sampler.fullBoard();
        ASSERT_EQ(__builtin_popcountll(full), 5);
        ASSERT_EQ(full & board, board);
        ASSERT_EQ(full & (used & ~board), 0u);
        ASSERT_EQ(sampler.fullBoardPacked(), detail::packCards(full));
        ASSERT_EQ(law.count(tuple), 1u) << "a tuple the ranges cannot deal";
        seen[tuple] += 1;
    }
    ASSERT_GT(counted, deals / 5);
    // Total variation distances from the exact law of the two weighted seats' hands together
    // (25 tuples) and of the full range's hand (153 hands). With independent deals their means
    // are about 0.002 and 0.009; the sweep's correlated deals converge a little more slowly, and
    // a wrong law (a weight ignored, a collision kept) is off by far more.
    std::map<std::vector<CardMask>, double> weightedLaw, weightedSeen;
    std::map<CardMask, double> fullLaw, fullSeen;
    for (const auto& [tuple, p] : law) {
        weightedLaw[{tuple[0], tuple[2]}] += p;
        fullLaw[tuple[1]] += p;
        weightedSeen[{tuple[0], tuple[2]}] += seen[tuple] / counted;
        fullSeen[tuple[1]] += seen[tuple] / counted;
    }
    double weightedDistance = 0, fullDistance = 0;
    for (const auto& [tuple, p] : weightedLaw)
        weightedDistance += std::abs(weightedSeen[tuple] - p) / 2;
    for (const auto& [hand, p] : fullLaw) fullDistance += std::abs(fullSeen[hand] - p) / 2;
    EXPECT_EQ(weightedLaw.size(), 25u);
    EXPECT_EQ(fullLaw.size(), 153u);
    EXPECT_LT(weightedDistance, 0.012);
    EXPECT_LT(fullDistance, 0.03);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, DealSamplerLaw,
    ::testing::Combine(::testing::Values(detail::DealSampler::Mode::independent,
                                         detail::DealSampler::Mode::sweep),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == detail::DealSampler::Mode::independent
                               ? "Independent"
                               : "Sweep") +
               (std::get<1>(info.param) ? "Dealt" : "Drawn");
    });

TEST(DealSampler, ImpossibleTablesAreNotValid) {
    const auto masks = [](const std::string& text) {
        return createBoard(getCardVectorFromNonSeperatedString(text));
    };
    const std::vector<std::tuple<std::string, std::string, WeightedRanges>> cases = {
        {"AhKd7c", "Kd", makeRanges({{{1000, "AA"}}, {{1000, "QQ"}}})},      // board meets dead
        {"AhKd7c2s3s4s", "", makeRanges({{{1000, "QQ"}}, {{1000, "JJ"}}})},  // six board cards
        {"", "", makeRanges({{{0.0001, "AA"}}, {{1000, "KK"}}})},            // no weight
        {"AhAd", "As", makeRanges({{{1000, "AA"}}, {{1000, "KK"}}})},        // no hand left
    };
    for (const auto& [board, dead, ranges] : cases) {
        SCOPED_TRACE(board + " / " + dead);
        const detail::DealSampler sampler(ranges, masks(board), masks(dead), 1);
        EXPECT_FALSE(sampler.valid());
    }
    // Ten full ranges need 20 cards and the board 5: with 28 dead cards, 24 are left.
    std::string dead;
    for (int c = 0; c < 28; ++c) dead += getCardByIndex(CardMask{1} << c);
    const WeightedRanges tenFull(10, {{1000, everyClass()}});
    EXPECT_FALSE(detail::DealSampler(tenFull, 0, masks(dead), 1).valid());
    EXPECT_TRUE(detail::DealSampler(tenFull, 0, 0, 1).valid());
}

// The cards at given positions among a mask's cards, against a list of the mask's cards; and
// the pair table lists, within its first n (n - 1) / 2 entries, every pair of positions below n.
TEST(DealSampler, PicksCardsByTheirPositionsAmongTheFreeCards) {
    std::mt19937_64 rng(3);
    for (int t = 0; t < 20000; ++t) {
        const CardMask cards = rng() & kAllCardsMask;
        std::vector<CardMask> list;
        for (CardMask rest = cards; rest != 0; rest &= rest - 1) list.push_back(rest & (~rest + 1));
        if (list.empty()) continue;
        CardMask positions = 0, expected = 0;
        for (int k = 0; k < 3; ++k) {
            const std::size_t n = rng() % list.size();
            positions |= CardMask{1} << n;
            expected |= list[n];
        }
        ASSERT_EQ(detail::nthCardsByScan(cards, positions), expected);
        ASSERT_EQ(detail::nthCards(cards, positions), expected);
    }
    std::set<CardMask> pairs;
    for (int n = 2; n <= kNumberOfCards; ++n) {
        for (int k = (n - 1) * (n - 2) / 2; k < n * (n - 1) / 2; ++k) {
            const CardMask pair = detail::kFreePairs.positions[k];
            ASSERT_EQ(__builtin_popcountll(pair), 2);
            ASSERT_EQ(63 - __builtin_clzll(pair), n - 1) << "entry " << k;
            pairs.insert(pair);
        }
        ASSERT_EQ(pairs.size(), static_cast<std::size_t>(n * (n - 1) / 2));
    }
}

// With two fixed hands and a full range dealt beside them, the missing board cards are uniform
// over the sets of cards left, and so is the dealt hand: a chi-square over every cell (the board
// completions; the dealt hands) stays within five standard deviations of its mean. One, two and
// three missing cards take a single card, a pair, and a pair and a single card.
TEST(DealSampler, DealsBoardsAndFullRangesUniformly) {
    struct Case {
        const char* board;
        int deals;
    };
    const auto chiSquareScore = [](const std::map<CardMask, double>& counts, double cells) {
        double total = 0;
        for (const auto& entry : counts) total += entry.second;
        const double expected = total / cells;
        double chi = (cells - static_cast<double>(counts.size())) * expected;  // empty cells
        for (const auto& entry : counts) chi += std::pow(entry.second - expected, 2) / expected;
        return (chi - (cells - 1)) / std::sqrt(2 * (cells - 1));
    };
    const auto choose = [](double n, int k) {
        double c = 1;
        for (int i = 0; i < k; ++i) c = c * (n - i) / (i + 1);
        return c;
    };
    const WeightedRanges ranges =
        makeRanges({{{1000, "AsAd"}}, {{1000, everyClass()}}, {{1000, "KsKd"}}});
    for (const Case c : {Case{"Kh9d4c7s", 100000}, Case{"Kh9d4c", 400000}, Case{"Kh9d", 1500000}}) {
        SCOPED_TRACE(c.board);
        const CardMask board = getBoardFromNonSeperatedString(c.board);
        detail::DealSampler sampler(ranges, board, 0, 5);
        ASSERT_TRUE(sampler.valid());
        ASSERT_EQ(sampler.dealtSeatCount(), 1u);
        std::map<CardMask, double> completions, dealtHands;
        for (int d = 0; d < c.deals; ++d) {
            ASSERT_TRUE(sampler.next());
            completions[sampler.fullBoard() & ~board] += 1;
            dealtHands[sampler.hand(1)] += 1;
        }
        const int missing = 5 - __builtin_popcountll(board);
        const double free = kNumberOfCards - __builtin_popcountll(board) - 4;
        EXPECT_LT(std::abs(chiSquareScore(completions, choose(free, missing))), 5.0);
        EXPECT_LT(std::abs(chiSquareScore(dealtHands, choose(free, 2))), 5.0);
    }
}

// ----- Equity -----

struct ConvergenceCase {
    std::vector<std::vector<std::pair<double, std::string>>> ranges;
    std::string board, dead;
};

// The sampled equity of every player lies within four standard errors of the exact one. The
// standard error comes from batch means (40 batches of 10,000 samples), so it stays honest
// whether consecutive samples are independent or correlated.
TEST(MonteCarloEquity, ConvergesToExactEquity) {
    // Dead cards that leave 16 cards beside the board "2c7d9h".
    const std::string manyDead =
        "2d3d4d5d6d8dTdJdQd2h3h4h5h6h7h8hTh2s3s4s5s6s7s8s9sTs3c4c5c6c8cTcJc";
    const std::vector<ConvergenceCase> cases = {
        {{{{1000, "AA,KK,AKs"}, {400, "QQ,JJ"}}, {{1000, "22,33,44,55,TT,AJs,AQs,AKs,KQo"}}},
         "Kh9d4c",
         ""},
        {{{{1000, "AhKh"}}, {{1000, "QQ"}, {300, "JTs"}}, {{1000, "76s,98s"}}}, "2c7d9h", "As"},
        {{{{1000, "AA"}},
          {{1000, "KK"}},
          {{1000, "QQ"}},
          {{1000, "JJ"}},
          {{700, "TT,99"}},
          {{1000, "AKs"}}},
         "2c3d4h5s",
         ""},
        // Dealt full ranges beside weighted ones, on a small deck.
        {{{{1000, everyClass()}}, {{1000, "AA,KK,QQ"}, {250, "AJs,KQs"}}, {{1000, everyClass()}}},
         "2c7d9h",
         manyDead},
        {{{{1000, everyClass()}}, {{1000, everyClass()}}, {}, {{1000, everyClass()}}},
         "2c7d9hQs",
         manyDead},
    };
    std::atomic<bool> abort{false};
    constexpr std::uint64_t kBatch = 10000, kBatches = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        const auto ranges = makeRanges(c.ranges);
        const auto exact = getEquity(ranges, c.board, c.dead, abort);
        ASSERT_GT(exact.total, 0.0);
        const auto reports = runInBatches(ranges, c.board, c.dead, kBatch * kBatches, kBatch, 77);
        ASSERT_EQ(reports.size(), kBatches);
        const auto& sampled = reports.back();
        ASSERT_EQ(sampled.total, static_cast<double>(kBatch * kBatches));
        double shares = 0;
        for (std::size_t p = 0; p < ranges.size(); ++p) {
            shares += sampled.wins[p] + sampled.ties[p];
            if (ranges[p].empty()) continue;
            engineTest::RatioBatches batches;
            for (const auto& r : reports) batches.addCumulative(r.wins[p] + r.ties[p], r.total);
            EXPECT_NEAR(batches.estimate(), equityOf(sampled, p), 1e-12);
            EXPECT_TRUE(batches.within(equityOf(exact, p), 4))
                << "player " << p << ": " << batches.estimate() << " against " << equityOf(exact, p)
                << ", standard error " << batches.standardError();
        }
        EXPECT_NEAR(shares, sampled.total, 1e-6 * sampled.total);
    }
}

// ----- Schedule, abort flag and reports -----

TEST(MonteCarloEquity, ReportsEveryGivenNumberOfSamplesAndEndsAtTheBudget) {
    const auto ranges = makeRanges({{{1000, "AA,KK"}}, {{1000, "22+"}}});
    const auto reports = runInBatches(ranges, "", "", 10500, 1000, 5);
    ASSERT_EQ(reports.size(), 11u);
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(reports[k].total, 1000.0 * (k + 1));
    EXPECT_EQ(reports.back().total, 10500.0);
    // The same seed deals the same samples; another seed others.
    const auto again = runInBatches(ranges, "", "", 10500, 1000, 5).back();
    const auto other = runInBatches(ranges, "", "", 10500, 1000, 6).back();
    EXPECT_EQ(again.wins[0], reports.back().wins[0]);
    EXPECT_EQ(again.ties[1], reports.back().ties[1]);
    EXPECT_NE(other.wins[0], reports.back().wins[0]);
}

TEST(MonteCarloEquity, ReadsTheAbortFlagWithinTheCheckStride) {
    // The flag is set inside the third report; the run counts at most one stride more.
    for (const auto& ranges :
         {makeRanges({{{1000, "AA,KK"}}, {{1000, "22+"}}}), makeRanges({{{1000, "AA"}},
                                                                        {{1000, "KK"}},
                                                                        {{1000, "QQ"}},
                                                                        {{1000, "AKs"}},
                                                                        {{1000, "JJ"}},
                                                                        {{1000, "AQs"}}})}) {
        std::atomic<bool> abort{false};
        int reports = 0;
        const auto result = detail::getEquityMonteCarloSeeded(
            ranges, "", "", abort, [&](const MultiEquityEvaluation&) { abort = ++reports == 3; },
            detail::SamplingSchedule::counted(9, 0, 1000));
        EXPECT_EQ(reports, 3);
        EXPECT_GE(result.total, 3000.0);
        EXPECT_LE(result.total, 3000.0 + detail::kMonteCarloCheckStride);
    }
}

TEST(MonteCarloEquity, ReportsFollowTheTicks) {
    // Every third tick fires; the tenth report stops the run. Reports carry running totals.
    std::atomic<bool> abort{false};
    int calls = 0, fired = 0;
    const auto schedule = detail::SamplingSchedule::clocked(3, [&] {
        const bool fires = ++calls % 3 == 0;
        fired += fires;
        return fires;
    });
    std::vector<double> totals;
    const auto result = detail::getEquityMonteCarloSeeded(
        makeRanges({{{1000, "AA,KK"}}, {{1000, "22+"}}}), "", "", abort,
        [&](const MultiEquityEvaluation& r) {
            totals.push_back(r.total);
            abort = totals.size() == 10;
        },
        schedule);
    EXPECT_EQ(fired, 10);
    EXPECT_EQ(calls, 30);
    ASSERT_EQ(totals.size(), 10u);
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    EXPECT_GT(totals.front(), 0.0);
    EXPECT_GE(result.total, totals.back());
}

TEST(MonteCarloEquity, DegenerateInputsCountNothing) {
    // Abort set before the call: nothing counted, nothing reported.
    {
        std::atomic<bool> abort{true};
        int reports = 0;
        EXPECT_EQ(getEquityMonteCarlo(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "", "", abort,
                                      [&](const MultiEquityEvaluation&) { ++reports; })
                      .total,
                  0.0);
        EXPECT_EQ(reports, 0);
        // No player at all: returns at once.
        EXPECT_EQ(getEquityMonteCarlo({}, "", "", abort, nullptr).total, 0.0);
    }
    // Tables where no deal can be counted report the zero result at every tick until stopped:
    // hands that always collide, a board sharing a card with the dead cards, a board of six
    // cards, a range without any sampling weight, and a single player.
    const std::vector<std::tuple<std::string, std::string, WeightedRanges>> cases = {
        {"", "", makeRanges({{{1000, "AdKd"}}, {{1000, "AdKd"}}})},
        {"AhKd7c", "Kd", makeRanges({{{1000, "AA"}}, {{1000, "QQ"}}})},
        {"AhKd7c2s3s4s", "", makeRanges({{{1000, "QQ"}}, {{1000, "JJ"}}})},
        {"", "", makeRanges({{{0.0001, "AA"}}, {{1000, "KK"}}})},
        {"", "", makeRanges({{{1000, "AA"}}, {}})},
    };
    for (const auto& [board, dead, ranges] : cases) {
        SCOPED_TRACE(board + " / " + dead);
        std::atomic<bool> stop{false};
        int reports = 0;
        const auto result = detail::getEquityMonteCarloSeeded(
            ranges, board, dead, stop,
            [&](const MultiEquityEvaluation& r) {
                EXPECT_EQ(r.total, 0.0);
                stop = ++reports == 3;
            },
            detail::SamplingSchedule::clocked(1, [] { return true; }));
        EXPECT_EQ(reports, 3);
        EXPECT_EQ(result.total, 0.0);
    }
}
