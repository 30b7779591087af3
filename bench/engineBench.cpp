// Speed of the exact and sampled equity of weighted ranges.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backend/intensiveCalculations/monteCarloEquity.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/benchSupport.h"
#include "support/heavyRanges.h"

using namespace backend::intensiveCalculations;

namespace {

using benchSupport::allClasses;

// Each text becomes one player holding a single weight group, so ranges({"AA", "KK"}) gives two
// players with one group each. Code that reads range[0] as a player's whole range relies on this.
WeightedRanges ranges(const std::vector<std::string>& texts) {
    WeightedRanges r;
    for (const auto& t : texts) r.push_back({{1000.0, t}});
    return r;
}

// The abort flag stays false throughout, so each timed call runs to its end. The caller builds the
// input before the loop, which keeps the setup out of the measured time.
void runExact(benchmark::State& state, const WeightedRanges& input, const std::string& board) {
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        auto r = getEquity(input, board, "", abort);
        benchmark::DoNotOptimize(r);
    }
}

void BM_HeadsUpPreflopRangeAgainstAnyTwo(benchmark::State& state) {
    runExact(state, ranges({"AA,KK,QQ,AKs", allClasses()}), "");
}
BENCHMARK(BM_HeadsUpPreflopRangeAgainstAnyTwo)->Unit(benchmark::kMillisecond);

void BM_HeadsUpPreflopFullAgainstFull(benchmark::State& state) {
    runExact(state, ranges({allClasses(), allClasses()}), "");
}
BENCHMARK(BM_HeadsUpPreflopFullAgainstFull)->Unit(benchmark::kMillisecond);

void BM_ThreeHandsPreflop(benchmark::State& state) {
    runExact(state, ranges({"AhAs", "KdKc", "8c7c"}), "");
}
BENCHMARK(BM_ThreeHandsPreflop)->Unit(benchmark::kMillisecond);

void BM_ThreeRangesPreflop(benchmark::State& state) {
    runExact(state, ranges({"AA,KK,QQ,AKs", "TT,JJ,AQs", "76s,87s,98s"}), "");
}
// One iteration is fixed here, so the library doesn't repeat the run to fill its minimum time and
// the figure is a single measurement.
BENCHMARK(BM_ThreeRangesPreflop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ThreeRangesOnFlop(benchmark::State& state) {
    // About a hundred combinations each after the flop's card removal.
    const WeightedRanges input =
        ranges({"AA,KK,QQ,JJ,TT,99,88,77,AKs,AKo,AQs,AQo,AJs,AJo",
                "66,55,44,33,22,KQs,KQo,KJs,KJo,KTs,KTo,QJs,QJo",
                "ATs,ATo,A9s,A9o,A8s,A8o,QTs,QTo,JTs,JTo,T9s,98s,87s,76s"});
    // Counted before the timed loop, so it costs the measurement nothing. Looking at range[0]
    // alone is enough because ranges() puts all of a player's hands into one group.
    double combinations = 0;
    for (const auto& range : input)
        combinations += static_cast<double>(
            getCardsInOne(range[0].hands, getBoardFromNonSeperatedString("Kh9d4c")).size());
    runExact(state, input, "Kh9d4c");
    // The divisor is the number of texts passed to ranges() above and has to change with it.
    state.counters["combinations_per_player"] = combinations / 3;
}
BENCHMARK(BM_ThreeRangesOnFlop)->Unit(benchmark::kMillisecond)->Iterations(1);

// A range with every class in a weight group of its own against a range of one weight on a flop,
// as the equity views hand it to the engine, beside the same classes all at one weight.
std::vector<WeightedHand<double>> weighedHandsOfUserText(const std::string& text) {
    // The manipulator parses the text into this range, and the accessor then reads the same object
    // back as weight groups, so the parse has to come first.
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return backend::range::HandRangeWeightedStringsAccessor(range).GetWeighedHands();
}

// Both heavy benchmarks meet the same opponent on the same board, so a difference between their
// times comes from the first range alone. The "groups" counter shows how many weight groups that
// range was split into.
void runHeavyOnFlop(benchmark::State& state, const std::string& text) {
    const WeightedRanges input = {weighedHandsOfUserText(text),
                                  weighedHandsOfUserText("TT+,AQs+,KQs,AKo")};
    state.counters["groups"] = static_cast<double>(input[0].size());
    runExact(state, input, "Kh9d4c");
}

void BM_HeavyRangeOnFlopEveryClassOwnWeight(benchmark::State& state) {
    runHeavyOnFlop(state, testSupport::heavyRangeText());
}
BENCHMARK(BM_HeavyRangeOnFlopEveryClassOwnWeight)->Unit(benchmark::kMillisecond);

void BM_HeavyRangeOnFlopOneWeight(benchmark::State& state) {
    runHeavyOnFlop(state, testSupport::heavyRangeClassesAtOneWeight());
}
BENCHMARK(BM_HeavyRangeOnFlopOneWeight)->Unit(benchmark::kMillisecond);

// Counted Monte Carlo samples per second over one second of sampling.
void runMonteCarlo(benchmark::State& state, std::size_t players) {
    // The first entries are used, one per player: three players get allClasses(), the list from 22
    // to KQo, and allClasses() again. There are ten entries, so players must not exceed 10.
    const std::vector<std::string> wide = {
        allClasses(), "22,33,44,55,66,77,88,99,TT,JJ,QQ,KK,AA,AKs,AKo,AQs,AQo,AJs,KQs,KQo",
        allClasses(), "AA,KK,QQ,JJ,TT,99,AKs,AKo,AQs,AJs,KQs,QJs,JTs,T9s,98s,87s",
        allClasses(), allClasses(),
        allClasses(), allClasses(),
        allClasses(), allClasses()};
    const WeightedRanges input =
        ranges(std::vector<std::string>(wide.begin(), wide.begin() + players));
    double samples = 0, seconds = 0;
    for (auto _ : state) {
        // A new flag for each iteration, since the callback leaves it true and a reused one would
        // ask the next run to stop at once.
        std::atomic<bool> abort{false};
        const auto start = std::chrono::steady_clock::now();
        int reports = 0;
        // The tenth report asks the run to stop, so the reports set its length and not a sample
        // count. The counter is a plain int, which relies on reports not arriving concurrently.
        const auto r = getEquityMonteCarlo(input, "", "", abort, [&](const MultiEquityEvaluation&) {
            if (++reports >= 10) abort = true;
        });
        // The time is taken after the call returns, so samples dealt between the tenth report and
        // the actual stop are matched by their own time in the rate.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        samples += r.total;
    }
    state.counters["samples_per_second"] = samples / seconds;
}
void BM_MonteCarloHeadsUp(benchmark::State& state) {
    runMonteCarlo(state, 2);
}
void BM_MonteCarloThreePlayers(benchmark::State& state) {
    runMonteCarlo(state, 3);
}
void BM_MonteCarloSixPlayers(benchmark::State& state) {
    runMonteCarlo(state, 6);
}
void BM_MonteCarloTenPlayers(benchmark::State& state) {
    runMonteCarlo(state, 10);
}
BENCHMARK(BM_MonteCarloHeadsUp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonteCarloThreePlayers)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonteCarloSixPlayers)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonteCarloTenPlayers)->Iterations(1)->Unit(benchmark::kMillisecond);

// Latency of the Monte Carlo equity run (the tests check only that the flag is read every
// kMonteCarloCheckStride deals and that reports follow the ticks): from setting the abort flag
// to the return of the call, and from the call to its first interim report. Each iteration runs
// on a worker thread for 150 ms before the flag is set.
void runMonteCarloLatency(benchmark::State& state, std::size_t players, bool firstReport) {
    const WeightedRanges input = ranges(std::vector<std::string>(players, allClasses()));
    double worst = 0;
    for (auto _ : state) {
        // The worker captures these locals by reference, so they must outlive it; the join below
        // ensures that.
        std::atomic<bool> abort{false};
        std::chrono::steady_clock::time_point returned, reported;
        bool hasReport = false;
        const auto start = std::chrono::steady_clock::now();
        std::thread worker([&] {
            getEquityMonteCarlo(input, "", "", abort, [&](const MultiEquityEvaluation&) {
                // Later reports leave the time untouched, so it stays that of the first one.
                if (!hasReport) reported = std::chrono::steady_clock::now();
                hasReport = true;
            });
            // Taken on the worker right after the call, so the latency leaves out the thread's
            // exit and the join.
            returned = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Read before the flag is stored, so the measured latency includes the store itself.
        const auto set = std::chrono::steady_clock::now();
        abort = true;
        // The worker's results are plain variables, so they may be read only after this join.
        worker.join();
        // The first-report time runs from before the thread is created and so includes its start.
        // A value of 0 means that no report came, not that one came instantly.
        const double seconds =
            firstReport
                ? (hasReport ? std::chrono::duration<double>(reported - start).count() : 0.0)
                : std::chrono::duration<double>(returned - set).count();
        // The library averages the iteration times, so the slowest one is kept separately; 0.0025
        // s is shown as 2.5 ms.
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1e3;
}
void BM_MonteCarloStopLatencyHeadsUp(benchmark::State& state) {
    runMonteCarloLatency(state, 2, false);
}
void BM_MonteCarloStopLatencyTenPlayers(benchmark::State& state) {
    runMonteCarloLatency(state, 10, false);
}
void BM_MonteCarloFirstReport(benchmark::State& state) {
    runMonteCarloLatency(state, 3, true);
}
// Manual time makes the library use the value from SetIterationTime, leaving out the 150 ms sleep.
// The count is fixed because the library would otherwise repeat until the manual times fill its
// minimum: at 100 µs each, half a second would take 5,000 runs, over twelve minutes of sleeping.
BENCHMARK(BM_MonteCarloStopLatencyHeadsUp)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonteCarloStopLatencyTenPlayers)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonteCarloFirstReport)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
