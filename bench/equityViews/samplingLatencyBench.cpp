// How soon the sampling roads stop after the abort flag is set, and how soon the first interim
// report comes: the time from setting the flag to the return of the call (the tests check only
// that the flag is read before every sample and inside every exact count of a sample).
//
// Each iteration starts the road on a worker thread, lets it run for 150 ms, sets the flag and
// times the rest.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "backend/intensiveCalculations/equityViews/equityGraph.h"
#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "support/benchSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using Clock = std::chrono::steady_clock;
using benchSupport::allClasses;

WeightedRanges ranges(const std::vector<std::string>& texts) {
    WeightedRanges r;
    for (const auto& t : texts) r.push_back({{1000.0, t}});
    return r;
}

// Runs road(abort) on a thread; the iteration time is the stop latency in seconds.
void stopLatency(benchmark::State& state, const std::function<void(std::atomic<bool>&)>& road) {
    double worst = 0;
    for (auto _ : state) {
        std::atomic<bool> abort{false};
        std::atomic<bool> done{false};
        Clock::time_point returned;
        std::thread worker([&] {
            road(abort);
            returned = Clock::now();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const Clock::time_point set = Clock::now();
        abort = true;
        worker.join();
        const double seconds = done ? std::chrono::duration<double>(returned - set).count() : 0.0;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1e3;
}

const std::string kTopRange = "AA,KK,QQ,JJ,TT,99,88,AKs,AKo,AQs,AQo,AJs,KQs,KQo,QJs,JTs";

void tablesStop(benchmark::State& state) {
    const WeightedRanges input = ranges({allClasses(), kTopRange});
    stopLatency(state, [&](std::atomic<bool>& abort) {
        getEquityTablesViaMonteCarlo(input, "Kh9d4c", "", abort, [](const EquityTables&) {});
    });
}
BENCHMARK(tablesStop)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

void evolutionStop(benchmark::State& state) {
    const WeightedRanges input = ranges({allClasses(), kTopRange});
    stopLatency(state, [&](std::atomic<bool>& abort) {
        getEquityEvolutionViaMonteCarlo(input, "Kh9d4c", "", 5, abort,
                                        [](const EquityEvolutionResult&) {});
    });
}
BENCHMARK(evolutionStop)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

// Before the flop every sample of three players walks 1.7 million boards: the flag is read
// inside the sample.
void graphThreePlayersPreflopStop(benchmark::State& state) {
    const WeightedRanges input = ranges({"AA,KK", "QQ,JJ", "T9s"});
    stopLatency(state, [&](std::atomic<bool>& abort) {
        getEquityGraphViaMonteCarlo(input, "", "", 0, false, abort, std::nullopt, std::nullopt,
                                    [](const EquityGraphResult&) {});
    });
}
BENCHMARK(graphThreePlayersPreflopStop)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);

// Six players with equity: every deal is evaluated over all turns and rivers.
void boardHitsSixPlayersStop(benchmark::State& state) {
    const WeightedRanges input = ranges({allClasses(), "AA,KK,QQ,JJ,AKs,AQs,AKo", "T9s,98s,87s,76s",
                                         "KQo,QJo,JTo", "A5s,A4s,A3s,A2s", allClasses()});
    MultiPlayerDetailHandEvaluations categories;
    categories.evaluations.emplace_back(HandStrengthKey(handStrengthFlags::Pair, 0));
    stopLatency(state, [&](std::atomic<bool>& abort) {
        getMultiPlayerHitEvaluationViaMonteCarlo(
            input, "Kh7d2c", "", categories, {}, abort,
            [](MultiPlayerDetailHandEvaluationsWithCustomSums) {}, 3, true);
    });
}
BENCHMARK(boardHitsSixPlayersStop)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

// The first interim report of the tables: on the first 100 ms tick.
void tablesFirstReport(benchmark::State& state) {
    const WeightedRanges input = ranges({allClasses(), kTopRange});
    for (auto _ : state) {
        std::atomic<bool> abort{false};
        const Clock::time_point start = Clock::now();
        Clock::time_point first;
        getEquityTablesViaMonteCarlo(input, "Kh9d4c", "", abort, [&](const EquityTables&) {
            first = Clock::now();
            abort = true;
        });
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
    }
}
BENCHMARK(tablesFirstReport)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
