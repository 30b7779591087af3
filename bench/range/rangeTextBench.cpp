// Range text on every keystroke: validation and setting of typed text, and the engine input of
// a weighted range.

#include <benchmark/benchmark.h>

#include <string>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/preflopOrder.h"
#include "backend/range/rangeStringOperations.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringManipulator;

// Every explicit hand, higher card first, as a user would paste them.
std::string allExplicitHands() {
    std::string text;
    // Each unordered pair of cards appears once, since lo stays below hi: 52 * 51 / 2 = 1326
    // hands.
    for (int hi = 1; hi < 52; ++hi) {
        for (int lo = 0; lo < hi; ++lo) {
            const std::string cards =
                backend::intensiveCalculations::getHandByIndex((1ULL << hi) | (1ULL << lo));
            if (!text.empty()) text += ",";
            // Swaps the two halves of the four-character hand text, each card taking two
            // characters.
            text += cards.substr(2, 2) + cards.substr(0, 2);
        }
    }
    return text;
}

// The range outlives the iterations, so from the second one on the text is set over a range that
// already holds it, as when an editor's text is set again.
void typeAndSet(benchmark::State& state, const std::string& typed) {
    HandRange range;
    for (auto _ : state) {
        // A fresh copy lets every iteration validate the text as typed, whatever validateText does
        // to its argument. The copy is part of the measured time.
        std::string text = typed;
        backend::range::rangeStringOperations::validateText(text);
        HandRangeStringManipulator(range).SetRangeByUserString(text);
        benchmark::DoNotOptimize(range.GetCombinations());
    }
}

void BM_TypedAll169Classes(benchmark::State& state) {
    typeAndSet(state, backend::range::kPreflopOrder);
}
BENCHMARK(BM_TypedAll169Classes)->Unit(benchmark::kMicrosecond);

void BM_TypedAll1326ExplicitHands(benchmark::State& state) {
    // The text is built once as the argument, before the timed loop starts.
    typeAndSet(state, allExplicitHands());
}
BENCHMARK(BM_TypedAll1326ExplicitHands)->Unit(benchmark::kMicrosecond);

void BM_TypedFiveWeightGroups(benchmark::State& state) {
    // The groups overlap: ATs+ at 50 also covers AQs from the 75 group and AKs from the 100 group.
    typeAndSet(state,
               "[100]QQ+,AKs[/100][75]JJ,TT,AQs,AKo[/75][50]99-66,ATs+,KQs[/50]"
               "[25]55-22,A2s+,K9s+,AJo+[/25][10]15%[/10]");
}
BENCHMARK(BM_TypedFiveWeightGroups)->Unit(benchmark::kMicrosecond);

void BM_WeighedHandsOfFiveGroups(benchmark::State& state) {
    HandRange range;
    // Parsing happens once here, so the loop times only the conversion to weighted hands and the
    // release of its result.
    HandRangeStringManipulator(range).SetRangeByUserString(
        "[100.0]QQ+,AKs,AhKd,AsKc[/100.0][75.0]JJ,TT,AQs,AKo[/75.0][50.0]66-99,ATs+,KQs[/50.0]"
        "[25.0]22-55,A2s-A9s,K9s+,AJo+[/25.0][10.0]KdQh,JTs,T9s,98s,87s,76s,65s,54s[/10.0]");
    for (auto _ : state) {
        auto hands = backend::range::HandRangeWeightedStringsAccessor(range).GetWeighedHands();
        benchmark::DoNotOptimize(hands.data());
    }
}
BENCHMARK(BM_WeighedHandsOfFiveGroups)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
