// The previous generation's range text read from outside files, at hostile sizes: "random,"
// repeated (every token dropped by the validation) and "XxXx," repeated (every token names all
// hands), 1 KB to 1 MB, through the user-text reader (validation, technical text, range). The
// time per byte ("time_per_byte") stays flat, and the peak heap of one reading ("peak_bytes")
// stays bounded for "XxXx," whatever the length.

#include <benchmark/benchmark.h>

#include <string>

#include "backend/serialization/legacy/handRange.h"
#include "backend/serialization/legacy/handRangeString.h"
#include "support/countingAllocator.h"

namespace {

namespace legacy = backend::serialization::legacy;

std::string repeatedTo(const std::string& piece, std::size_t size) {
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() + piece.size() <= size) text += piece;
    return text;
}

void readUserText(benchmark::State& state, const std::string& piece) {
    const std::string text = repeatedTo(piece, static_cast<std::size_t>(state.range(0)));
    long long peak = 0;
    for (auto _ : state) {
        legacy::HandRange range;
        benchSupport::resetPeak();
        const long long before = benchSupport::liveBytes.load();
        legacy::HandRangeStringManipulator(range).SetRangeByUserString(text);
        peak = std::max(peak, benchSupport::peakBytes.load() - before);
        benchmark::DoNotOptimize(range.IsEmpty());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["time_per_byte"] =
        benchmark::Counter(static_cast<double>(state.iterations() * text.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

void droppedTokens(benchmark::State& state) {
    readUserText(state, "random,");
}

void allHandsTokens(benchmark::State& state) {
    readUserText(state, "XxXx,");
}

BENCHMARK(droppedTokens)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(allHandsTokens)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
