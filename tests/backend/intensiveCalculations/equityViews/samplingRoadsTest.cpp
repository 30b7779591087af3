// The pacing of every sampling road but the Monte Carlo equity, on its seeded variant: interim
// reports every so many counted samples or on the ticks of an injected clock, the sample budget,
// and the abort flag read before every sample. Nothing here reads the machine's clock.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "backend/intensiveCalculations/equityViews/equityGraph.h"
#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/intensiveCalculations/equityViews/perHandEquity.h"
#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "viewTestSupport.h"

using namespace backend::intensiveCalculations;
using namespace viewTest;
using detail::SamplingSchedule;

namespace {

// What a run shows: the counted samples and the figures of the result, in a fixed order.
struct Outcome {
    double samples = 0;
    std::vector<double> figures;
};

// A report hands over the samples counted so far.
using OnReport = std::function<void(double)>;

// One sampling road on fixed inputs: a busy input (two players who can always be dealt) and an
// idle one (nothing to sample, so the road waits for the flag).
struct Road {
    std::string name;
    unsigned ticksPerReport;
    std::function<Outcome(bool idle, const SamplingSchedule&, std::atomic<bool>&, OnReport)> run;
};

const WeightedRanges& twoPlayers() {
    static const WeightedRanges r = makeRanges({{{1000, "AA,KK,QQ,AKs"}}, {{1000, "JJ,TT,AQs"}}});
    return r;
}
const WeightedRanges& onePlayer() {
    static const WeightedRanges r = makeRanges({{{1000, "AA,KK"}}});
    return r;
}

Outcome ofTables(const EquityTables& t) {
    Outcome o{t.total, {}};
    for (std::size_t p = 0; p < 2; ++p)
        for (std::size_t i = 0; i < 1326; ++i)
            if (t.tables[p].total[i] != 0)
                o.figures.insert(o.figures.end(),
                                 {t.tables[p].wins[i], t.tables[p].ties[i], t.tables[p].total[i]});
    return o;
}

// On a turn every sample adds one river card: the first player's bars hold every sample once.
Outcome ofBars(const EquityEvolutionResult& r) {
    Outcome o;
    for (std::size_t p = 0; p < 2; ++p)
        for (const auto& bar : r[p]) {
            if (p == 0) o.samples += bar.total;
            o.figures.insert(o.figures.end(), {bar.wins, bar.ties, bar.total});
        }
    return o;
}

// On a river every sample is one showdown.
Outcome ofGraph(const EquityGraphResult& r) {
    Outcome o;
    for (std::size_t p = 0; p < 2; ++p)
        for (const auto& e : r[p]) {
            if (p == 0) o.samples += e.total;
            o.figures.insert(o.figures.end(),
                             {e.wins, e.ties, e.total, static_cast<double>(e.handIndex)});
        }
    return o;
}

Outcome ofHits(const MultiPlayerDetailHandEvaluationsWithCustomSums& r) {
    Outcome o{r.totalWeight, {}};
    for (const auto& e : r.evaluations)
        for (std::size_t p = 0; p < 2; ++p)
            o.figures.insert(o.figures.end(), {e.hitWeights[p], e.winShares[p], e.tieShares[p]});
    return o;
}

MultiPlayerDetailHandEvaluations hitCategories() {
    namespace f = handStrengthFlags;
    MultiPlayerDetailHandEvaluations c;
    for (const std::uint64_t add : {std::uint64_t{0}, f::Pair, f::TwoPair, f::Flush})
        c.evaluations.emplace_back(HandStrengthKey(add, 0));
    return c;
}

const std::vector<Road>& roads() {
    static const std::vector<Road> all = {
        {"tables", 1,
         [](bool idle, const SamplingSchedule& s, std::atomic<bool>& abort, OnReport report) {
             return ofTables(detail::getEquityTablesViaMonteCarloSeeded(
                 idle ? onePlayer() : twoPlayers(), "Kh9d4c2s", "", abort,
                 [&](const EquityTables& t) { report(t.total); }, s));
         }},
        {"evolution", 10,
         [](bool idle, const SamplingSchedule& s, std::atomic<bool>& abort, OnReport report) {
             return ofBars(detail::getEquityEvolutionViaMonteCarloSeeded(
                 idle ? onePlayer() : twoPlayers(), "Kh9d4c2s", "", abort,
                 [&](const EquityEvolutionResult& r) { report(ofBars(r).samples); }, s));
         }},
        {"graph", 20,
         [](bool idle, const SamplingSchedule& s, std::atomic<bool>& abort, OnReport report) {
             return ofGraph(detail::getEquityGraphViaMonteCarloSeeded(
                 idle ? onePlayer() : twoPlayers(), "Kh9d4c2s7h", "", 5, false, abort, std::nullopt,
                 [&](const EquityGraphResult& r) { report(ofGraph(r).samples); }, s));
         }},
        {"board hits", 1,
         [](bool idle, const SamplingSchedule& s, std::atomic<bool>& abort, OnReport report) {
             // Six board cards leave no board to deal.
             return ofHits(detail::getMultiPlayerHitEvaluationViaMonteCarloSeeded(
                 twoPlayers(), idle ? "Kh9d4c2s7h3d" : "Kh9d4c", "", hitCategories(), {}, abort,
                 [&](MultiPlayerDetailHandEvaluationsWithCustomSums r) { report(r.totalWeight); },
                 3, true, s));
         }},
    };
    return all;
}

// A clock that ticks on every period-th call and counts its calls and ticks.
struct TestClock {
    unsigned period = 1;
    unsigned calls = 0;
    unsigned ticks = 0;
    std::function<void()> onTick;  // called before the tick is handed over
    std::function<bool()> asClock() {
        return [this] {
            if (++calls % period != 0) return false;
            ++ticks;
            if (onTick) onTick();
            return true;
        };
    }
};

}  // namespace

TEST(SamplingRoads, ReportAfterEveryNthCountedSampleAndStopAtTheBudget) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        std::atomic<bool> abort{false};
        std::vector<double> reports;
        const Outcome o = road.run(false, SamplingSchedule::counted(5, 5 * 40 + 3, 40), abort,
                                   [&](double samples) { reports.push_back(samples); });
        EXPECT_EQ(reports, (std::vector<double>{40, 80, 120, 160, 200}));
        EXPECT_EQ(o.samples, 203.0);
        EXPECT_FALSE(abort.load());
    }
}

TEST(SamplingRoads, ReadTheAbortFlagBeforeEverySample) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        // Set in the third report: not one more sample is counted.
        std::atomic<bool> abort{false};
        int reports = 0;
        const Outcome o = road.run(false, SamplingSchedule::counted(6, 0, 25), abort, [&](double) {
            if (++reports == 3) abort = true;
        });
        EXPECT_EQ(reports, 3);
        EXPECT_EQ(o.samples, 75.0);
        // Set before the call: nothing is sampled and nothing reported.
        reports = 0;
        EXPECT_EQ(
            road.run(false, SamplingSchedule::counted(6, 0, 1), abort, [&](double) { ++reports; })
                .samples,
            0.0);
        EXPECT_EQ(reports, 0);
    }
}

TEST(SamplingRoads, ReportOnTheTicksOfTheirClock) {
    // The clock ticks on every third step; each road reports on every ticksPerReport-th tick,
    // right after it, with the samples counted so far.
    for (const bool idle : {false, true}) {
        for (const Road& road : roads()) {
            SCOPED_TRACE(road.name + (idle ? " idle" : ""));
            std::atomic<bool> abort{false};
            TestClock clock;
            clock.period = 3;
            std::vector<unsigned> ticksAtReport;
            std::vector<double> samplesAtReport;
            const Outcome o = road.run(idle, SamplingSchedule::clocked(8, clock.asClock()), abort,
                                       [&](double samples) {
                                           ticksAtReport.push_back(clock.ticks);
                                           samplesAtReport.push_back(samples);
                                           if (ticksAtReport.size() == 4) abort = true;
                                       });
            const unsigned k = road.ticksPerReport;
            EXPECT_EQ(ticksAtReport, (std::vector<unsigned>{k, 2 * k, 3 * k, 4 * k}));
            EXPECT_EQ(clock.calls, 3 * 4 * k);  // one reading per step, none after the flag
            if (idle) {
                EXPECT_EQ(o.samples, 0.0);
                EXPECT_EQ(samplesAtReport, (std::vector<double>(4, 0.0)));
            } else {
                // The running counts grow with the steps (a deal may be dropped on a collision).
                EXPECT_GT(samplesAtReport.front(), 0.0);
                EXPECT_TRUE(std::is_sorted(samplesAtReport.begin(), samplesAtReport.end()));
                EXPECT_LE(o.samples, static_cast<double>(clock.calls));
                EXPECT_EQ(o.samples, samplesAtReport.back());
            }
        }
    }
}

TEST(SamplingRoads, EveryCallCountsItsOwnTicks) {
    // A first call ends half-way to its second report; a second call still reports after
    // ticksPerReport ticks of its own.
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const unsigned k = road.ticksPerReport;
        std::atomic<bool> firstAbort{false};
        TestClock first;
        first.onTick = [&] {
            if (first.ticks == k + (k + 1) / 2) firstAbort = true;
        };
        int firstReports = 0;
        road.run(false, SamplingSchedule::clocked(9, first.asClock()), firstAbort,
                 [&](double) { ++firstReports; });
        EXPECT_EQ(firstReports, static_cast<int>((k + (k + 1) / 2) / k));

        std::atomic<bool> secondAbort{false};
        TestClock second;
        std::vector<unsigned> ticksAtReport;
        road.run(false, SamplingSchedule::clocked(9, second.asClock()), secondAbort, [&](double) {
            ticksAtReport.push_back(second.ticks);
            secondAbort = true;
        });
        EXPECT_EQ(ticksAtReport, std::vector<unsigned>{k});
    }
}

TEST(SamplingRoads, TheSeedFixesTheRun) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        std::atomic<bool> abort{false};
        const auto run = [&](std::uint64_t seed) {
            return road.run(false, SamplingSchedule::counted(seed, 3000), abort, [](double) {});
        };
        const Outcome a = run(11), b = run(11), c = run(12);
        EXPECT_EQ(a.samples, 3000.0);
        EXPECT_EQ(a.figures, b.figures);
        EXPECT_NE(a.figures, c.figures);
    }
}

TEST(SamplingRoads, CompletionsReadTheAbortFlagEvery64Steps) {
    // The exact work inside one sample (a three-player graph sample before the flop walks 1.7
    // million boards) reads the flag before the first and every 64th completion.
    for (const int setAt : {1, 2, 64, 65, 1000}) {
        std::atomic<bool> abort{false};
        int visits = 0;
        const bool finished = detail::forEachFullBoard(cards("Kh9d"), cards("2c"), &abort,
                                                       [&](CardMask, std::uint64_t) {
                                                           if (++visits == setAt) abort = true;
                                                       });
        EXPECT_FALSE(finished) << setAt;
        EXPECT_GE(visits, setAt);
        EXPECT_LE(visits, (setAt + 63) / 64 * 64) << setAt;
    }
    // Set before: no completion at all, and a whole sample's count reports the stop.
    std::atomic<bool> abort{true};
    int visits = 0;
    EXPECT_FALSE(
        detail::forEachFullBoard(0, 0, &abort, [&](CardMask, std::uint64_t) { ++visits; }));
    EXPECT_EQ(visits, 0);
    const CardMask hands[3] = {cards("AsAd"), cards("KsKd"), cards("Tc9c")};
    detail::TupleCounts counts;
    EXPECT_FALSE(detail::countTupleDirectly(hands, 3, 0, 0, counts, &abort));
    EXPECT_EQ(counts.total, 0u);
}
