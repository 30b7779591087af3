// Speed of the hand-strength classification and of the board-hit evaluation.
//
//   build-hits/bench/handStrength/bench_hand_strength

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "boardHitCommon.h"

using namespace handStrengthBench;

namespace {

// Classifications (made hand and draws) per second on random flops, turns and rivers.
void BM_Classify(benchmark::State& state) {
    const int boardCards = static_cast<int>(state.range(0));
    std::mt19937_64 rng(7);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> inputs;
    while (inputs.size() < 4096) {
        std::uint64_t all = 0;
        while (__builtin_popcountll(all) < boardCards + 2) all |= std::uint64_t{1} << (rng() % 52);
        std::uint64_t hand = 0;
        while (__builtin_popcountll(hand) < 2) hand |= all & (std::uint64_t{1} << (rng() % 52));
        inputs.emplace_back(all & ~hand, hand);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [board, hand] = inputs[i++ & 4095];
        benchmark::DoNotOptimize(
            getHandStrengthFlags(board, hand, static_cast<unsigned>(boardCards)));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Classify)->Arg(3)->Arg(4)->Arg(5);

// Two full ranges on a flop by enumeration, with and without equity.
void BM_TwoFullRangesOnFlop(benchmark::State& state) {
    const bool withEquity = state.range(0) != 0;
    const WeightedRanges ranges = rangesOf({allClasses(), allClasses()});
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        auto r = getMultiPlayerHitEvaluationViaEnumerateAll(
            ranges, "Kh7d2c", "", standardCategories(), standardGroups(), withEquity, abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TwoFullRangesOnFlop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Two full ranges on a turn with equity, and three narrower ranges on a flop without.
void BM_TwoFullRangesOnTurnWithEquity(benchmark::State& state) {
    const WeightedRanges ranges = rangesOf({allClasses(), allClasses()});
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        auto r = getMultiPlayerHitEvaluationViaEnumerateAll(
            ranges, "Kh7d2cTs", "", standardCategories(), standardGroups(), true, abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TwoFullRangesOnTurnWithEquity)->Unit(benchmark::kMillisecond);

// Six players by sampling for one second per iteration: deals counted per second.
void BM_SixPlayersMonteCarlo(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    const bool withEquity = state.range(1) != 0;
    const WeightedRanges ranges = sixPlayers();
    double deals = 0;
    for (auto _ : state) {
        std::atomic<bool> abort{false};
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            abort = true;
        });
        auto r = getMultiPlayerHitEvaluationViaMonteCarlo(
            ranges, "Kh7d2c", "", standardCategories(), standardGroups(), abort,
            [](MultiPlayerDetailHandEvaluationsWithCustomSums) {}, target, withEquity);
        stopper.join();
        deals += r.totalWeight;
    }
    state.counters["deals_per_second"] = benchmark::Counter(deals, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SixPlayersMonteCarlo)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
