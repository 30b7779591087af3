// Samples per second added to a finishing-order distribution.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/finishingOrders/finePlayerRanks.h"

using backend::intensiveCalculations::FinePlayerRanks;

namespace {

constexpr std::size_t SAMPLES = 4096;

// Strengths drawn from distinctValues different evaluator-sized values (0 for all distinct).
std::vector<std::vector<std::uint64_t>> makeSamples(int players, int distinctValues) {
    std::mt19937_64 rng(1234);
    std::vector<std::vector<std::uint64_t>> samples(SAMPLES);
    for (auto& sample : samples) {
        std::vector<std::uint64_t> pool;
        for (int i = 0; i < distinctValues; ++i) pool.push_back(1 + (rng() >> 30));
        for (int p = 0; p < players; ++p) {
            sample.push_back(distinctValues == 0 ? 1 + (rng() >> 30) : pool[rng() % pool.size()]);
        }
    }
    return samples;
}

void run(benchmark::State& state, int distinctValues) {
    const auto samples = makeSamples(static_cast<int>(state.range(0)), distinctValues);
    FinePlayerRanks ranks;
    std::size_t next = 0;
    for (auto _ : state) {
        ranks.AddRanks(samples[next], 1.0);
        next = (next + 1) % SAMPLES;
    }
    benchmark::DoNotOptimize(ranks.weights.data());
    state.SetItemsProcessed(state.iterations());
}

// Random strengths: ties are practically absent.
void BM_AddRanksRandom(benchmark::State& state) {
    run(state, 0);
}

// Three values per sample: several runs of tied players in every sample.
void BM_AddRanksWithTies(benchmark::State& state) {
    run(state, 3);
}

// Every player tied: the largest split, 2^(n-1) record patterns.
void BM_AddRanksAllTied(benchmark::State& state) {
    run(state, 1);
}

}  // namespace

BENCHMARK(BM_AddRanksRandom)->Arg(2)->Arg(6)->Arg(10);
BENCHMARK(BM_AddRanksWithTies)->Arg(2)->Arg(6)->Arg(10);
BENCHMARK(BM_AddRanksAllTied)->Arg(2)->Arg(6)->Arg(10);

BENCHMARK_MAIN();
