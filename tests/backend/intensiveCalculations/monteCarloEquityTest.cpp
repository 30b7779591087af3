#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

#include "backend/intensiveCalculations/monteCarloEquity.h"
#include "backend/intensiveCalculations/monteCarloHelper.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using engineTest::makeRanges;

// Runs the sampler with a fixed seed until it has counted at least the given number of samples,
// or for at most about twenty seconds.
MultiEquityEvaluation sampleUntil(const WeightedRanges& ranges, const std::string& board,
                                  const std::string& dead, double samples, std::uint64_t seed) {
    std::atomic<bool> abort{false};
    int reports = 0;
    return detail::getEquityMonteCarloSeeded(
        ranges, board, dead, abort,
        [&](const MultiEquityEvaluation& r) {
            if (r.total >= samples || ++reports >= 200) abort = true;
        },
        seed);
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
        const CardMask hand = monteCarloHelper::details::getRandomHand(cumulative[0], hands[0],
                                                                       generator, distribution, group);
        ASSERT_LT(group, 2u);  // the group without hands never comes up
        (group == 0 ? aces : kings)++;
        EXPECT_EQ(__builtin_popcountll(hand), 2);
    }
    EXPECT_NEAR(static_cast<double>(aces) / kings, 2.0, 0.1);
}

struct ConvergenceCase {
    std::vector<std::vector<std::pair<double, std::string>>> ranges;
    std::string board, dead;
};

TEST(MonteCarloEquity, ConvergesToExactEquity) {
    const std::vector<ConvergenceCase> cases = {
        {{{{1000, "AA,KK,AKs"}, {400, "QQ,JJ"}}, {{1000, "22,33,44,55,TT,AJs,AQs,AKs,KQo"}}},
         "Kh9d4c",
         ""},
        {{{{1000, "AhKh"}}, {{1000, "QQ"}, {300, "JTs"}}, {{1000, "76s,98s"}}}, "2c7d9h", "As"},
        {{{{1000, "AA"}}, {{1000, "KK"}}, {{1000, "QQ"}}, {{1000, "JJ"}}, {{700, "TT,99"}},
          {{1000, "AKs"}}},
         "2c3d4h5s",
         ""},
    };
    std::atomic<bool> abort{false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        const auto ranges = makeRanges(c.ranges);
        const auto exact = getEquity(ranges, c.board, c.dead, abort);
        const auto sampled = sampleUntil(ranges, c.board, c.dead, 400000, 77);
        ASSERT_GT(sampled.total, 0.0);
        for (std::size_t p = 0; p < ranges.size(); ++p) {
            const double e = (exact.wins[p] + exact.ties[p]) / exact.total;
            const double s = (sampled.wins[p] + sampled.ties[p]) / sampled.total;
            const double standardError = std::sqrt(std::max(e * (1 - e), 1e-6) / sampled.total);
            EXPECT_NEAR(s, e, 4 * standardError) << "player " << p;
        }
        EXPECT_NEAR(sampled.wins[0] + sampled.wins[1] + sampled.ties[0] + sampled.ties[1] +
                        sampled.wins[2] + sampled.ties[2] + sampled.wins[3] + sampled.ties[3] +
                        sampled.wins[4] + sampled.ties[4] + sampled.wins[5] + sampled.ties[5],
                    sampled.total, 1e-6 * sampled.total);
    }
}

TEST(MonteCarloEquity, StopsSoonAfterAbortAndReportsAtTicks) {
    std::atomic<bool> abort{false};
    int reports = 0;
    auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point firstReport;
    auto job = std::async(std::launch::async, [&] {
        return getEquityMonteCarlo(makeRanges({{{1000, "AA,KK"}}, {{1000, "22+"}}}), "", "", abort,
                                   [&](const MultiEquityEvaluation&) {
                                       if (reports++ == 0)
                                           firstReport = std::chrono::steady_clock::now();
                                   });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    const auto stopAt = std::chrono::steady_clock::now();
    abort = true;
    const auto result = job.get();
    const auto stoppedAfter = std::chrono::steady_clock::now() - stopAt;
    EXPECT_LT(stoppedAfter, std::chrono::milliseconds(200));
    EXPECT_GE(reports, 2);
    EXPECT_LE(reports, 5);
    EXPECT_GE(firstReport - start, std::chrono::milliseconds(100));
    EXPECT_GT(result.total, 0.0);
}

TEST(MonteCarloEquity, DegenerateInputsCountNothing) {
    // Both players hold only the same hand: every deal collides.
    std::atomic<bool> soon{false};
    int ticks = 0;
    const auto same = detail::getEquityMonteCarloSeeded(
        makeRanges({{{1000, "AdKd"}}, {{1000, "AdKd"}}}), "", "", soon,
        [&](const MultiEquityEvaluation&) { soon = ++ticks >= 2; }, 3);
    EXPECT_EQ(same.total, 0.0);
    // Abort set before the call: nothing counted.
    std::atomic<bool> abort{true};
    EXPECT_EQ(getEquityMonteCarlo(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "", "", abort,
                                  [](const MultiEquityEvaluation&) {})
                  .total,
              0.0);
    // No player at all: returns at once.
    EXPECT_EQ(getEquityMonteCarlo({}, "", "", abort, nullptr).total, 0.0);
    // A board sharing a card with the dead cards, a board of six cards, and a range without any
    // sampling weight give the zero result once stopped.
    for (const auto& [board, dead, ranges] :
         std::vector<std::tuple<std::string, std::string, WeightedRanges>>{
             {"AhKd7c", "Kd", makeRanges({{{1000, "AA"}}, {{1000, "QQ"}}})},
             {"AhKd7c2s3s4s", "", makeRanges({{{1000, "QQ"}}, {{1000, "JJ"}}})},
             {"", "", makeRanges({{{0.0001, "AA"}}, {{1000, "KK"}}})}}) {
        std::atomic<bool> stop{false};
        auto job = std::async(std::launch::async, [&, ranges = ranges, board = board, dead = dead] {
            return getEquityMonteCarlo(ranges, board, dead, stop,
                                       [](const MultiEquityEvaluation&) {});
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stop = true;
        EXPECT_EQ(job.get().total, 0.0);
    }
}
