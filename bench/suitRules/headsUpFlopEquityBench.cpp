// Heads-up flop equity of two weighted ranges with the suit-relation cache.
//
// Counters: hitRatio is the share of hand pairs answered by an already known situation,
// computed the number of situations enumerated.

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/suitRules/headsUpFlopEquity.h"
#include "backend/range/preflopOrder.h"
#include "backend/range/rangeStringOperations.h"
#include "support/benchSupport.h"

namespace ic = backend::intensiveCalculations;
using Ranges = std::vector<std::vector<ic::WeightedHand<double>>>;

namespace {

// All 169 classes: every one of the 1326 hands.
std::string fullRange() {
    // 13 pairs of 6 hands, 78 suited classes of 4 and 78 offsuit classes of 12: 78 + 312 + 936 =
    // 1326.
    return benchSupport::allClasses();
}

// The strongest classes of the standard preflop order up to the given share of all hands.
std::string topRange(double share) {
    const std::string order = backend::range::kPreflopOrder;
    std::string text;
    int combinations = 0;
    std::size_t start = 0;
    // The total is checked before a class is added, so the last one may carry it past the share.
    // For 0.4 the limit is 530.4 hands, and the class that reaches it is still included whole. A
    // share of 0 gives an empty text.
    while (start < order.size() && combinations < share * 1326) {
        std::size_t end = order.find(',', start);
        // No comma follows the last class, so its end is the end of the text; start then moves
        // beyond it and the loop stops.
        if (end == std::string::npos) end = order.size();
        const std::string token = order.substr(start, end - start);
        // Two characters are a pair with 6 hands; otherwise the third one decides: AKs counts 4,
        // AKo 12.
        combinations += token.size() == 2 ? 6 : token[2] == 's' ? 4 : 12;
        text += (text.empty() ? "" : ",") + token;
        start = end + 1;
    }
    return text;
}

void run(benchmark::State& state, const std::string& a, const std::string& b, const char* board,
         const char* dead = "") {
    // Each player has a single entry, so all hands of a range share one weight.
    const Ranges ranges{{{1000, a}}, {{1000, b}}};
    std::atomic<bool> abort{false};
    // Declared outside the loop so that the counters can be read after it.
    ic::HeadsUpFlopStatistics statistics;
    for (auto _ : state) {
        auto result =
            ic::getEquityTwoPlayersOnFlop(ranges, {0, 1}, board, dead, abort, &statistics);
        benchmark::DoNotOptimize(result);
    }
    state.counters["pairs"] = static_cast<double>(statistics.pairs);
    state.counters["computed"] = static_cast<double>(statistics.computed);
    // Without any pairs the ratio is reported as 0 instead of dividing by zero.
    state.counters["hitRatio"] =
        statistics.pairs ? static_cast<double>(statistics.cacheHits) / statistics.pairs : 0;
}

void fullAgainstFull(benchmark::State& state, const char* board) {
    run(state, fullRange(), fullRange(), board);
}

void typicalPair(benchmark::State& state) {
    using backend::range::rangeStringOperations::getTechnicalStringFromUserString;
    // Shorthand such as "22+" is expanded first, before the timed loop; the other benchmarks pass
    // lists of single classes.
    run(state, getTechnicalStringFromUserString("22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+"),
        getTechnicalStringFromUserString("88+,AJs+,KQs,AQo+"), "Kh9d4c");
}

void anyTwoAgainstFortyPercent(benchmark::State& state) {
    run(state, fullRange(), topRange(0.4), "Ah7c2d");
}

// Same ranges and board as the rainbow case, so the two differ only by the dead card.
void fullAgainstFullWithDeadCard(benchmark::State& state) {
    run(state, fullRange(), fullRange(), "Kh9d4c", "2s");
}

}  // namespace

// The three boards share their ranks and differ only in suits, which isolates the effect of the
// suit pattern on the cache.
BENCHMARK_CAPTURE(fullAgainstFull, rainbow_Kh9d4c, "Kh9d4c")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fullAgainstFull, twoTone_Kh9h4c, "Kh9h4c")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fullAgainstFull, monotone_Kh9h4h, "Kh9h4h")->Unit(benchmark::kMillisecond);
BENCHMARK(typicalPair)->Unit(benchmark::kMillisecond);
BENCHMARK(anyTwoAgainstFortyPercent)->Unit(benchmark::kMillisecond);
BENCHMARK(fullAgainstFullWithDeadCard)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
