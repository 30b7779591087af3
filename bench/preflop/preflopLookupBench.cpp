// Speed of the preflop lookup and of the one-time expansion of the embedded data.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"

using namespace backend::intensiveCalculations;
using namespace backend::intensiveCalculations::preflopEquityTables;
namespace tablesDetail = backend::intensiveCalculations::preflopEquityTables::detail;

namespace {

// A card index holds its rank in index % 13 and its suit in index / 13. The higher rank is written
// first, and equal ranks put the lower suit number first: 5 and 20 have ranks 5 and 7, so 20
// leads, while 3 and 16 share rank 3, so 3 leads. The two cards must differ.
std::string handText(int a, int b) {
    const bool aFirst = a % 13 > b % 13 || (a % 13 == b % 13 && a / 13 < b / 13);
    const int hi = aFirst ? a : b;
    const int lo = aFirst ? b : a;
    return std::string(kAllCardTexts + 2 * hi, 2) + std::string(kAllCardTexts + 2 * lo, 2);
}

std::vector<std::pair<std::string, std::string>> randomPairs(std::size_t count) {
    // The fixed seed gives the same pairs on every run of a build, so timings stay comparable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> card(0, 51);
    std::vector<std::pair<std::string, std::string>> pairs;
    while (pairs.size() < count) {
        const int a = card(random), b = card(random), c = card(random), d = card(random);
        // One shared card discards all four draws, so both hands can be dealt together.
        if (a == b || c == d || a == c || a == d || b == c || b == d) continue;
        pairs.emplace_back(handText(a, b), handText(c, d));
    }
    return pairs;
}

void BM_PreflopLookup(benchmark::State& state) {
    const auto pairs = randomPairs(4096);
    preflopWinsAndSplits();  // expansion outside the timing
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index only because 4096 is a power of two; change both numbers
        // together.
        const auto& pair = pairs[i++ & 4095];
        benchmark::DoNotOptimize(getWinsSplitsSample(pair.first, pair.second));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreflopLookup);

void BM_PreflopLookupThreads(benchmark::State& state) {
    const auto pairs = randomPairs(4096);
    preflopWinsAndSplits();
    // Threads start at pairs 0, 997 and 1994, so they don't look up the same pair in step.
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 997;
    for (auto _ : state) {
        const auto& pair = pairs[i++ & 4095];
        benchmark::DoNotOptimize(getWinsSplitsSample(pair.first, pair.second));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreflopLookupThreads)->Threads(3)->UseRealTime();

void BM_PreflopDataExpansion(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tablesDetail::expandDataFile(tablesDetail::embeddedData(),
                                                              tablesDetail::embeddedDataSize()));
    // Throughput counts the embedded input bytes, not the expanded size.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(tablesDetail::embeddedDataSize()));
}
BENCHMARK(BM_PreflopDataExpansion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
