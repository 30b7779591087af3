// A range with every one of the 169 classes in a weight group of its own, the costliest shape of
// a range: read, write and the edits the range window and the views make on it.
//
// Such a range holds about 700 KB of groups. Where the allocator gives freed memory back to the
// system between iterations, every new range faults its pages in again, and on a virtual machine
// with costly page faults that dominates the figures; run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000 to see the work of the operations alone.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/heavyRanges.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;

HandRange heavyRange(unsigned seed = 0) {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByUserString(testSupport::heavyRangeText(seed));
    return range;
}

HandRange otherRange() {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByUserString("22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+");
    return range;
}

void BM_HeavyRangeRead(benchmark::State& state) {
    const std::string text = testSupport::heavyRangeText();
    for (auto _ : state) {
        HandRange range;
        HandRangeStringManipulator(range).SetRangeByUserString(text);
        benchmark::DoNotOptimize(range.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeRead)->Unit(benchmark::kMicrosecond);

// Reading into a range that already holds another heavy range, as an editor's range is set.
void BM_HeavyRangeReadOverHeavy(benchmark::State& state) {
    const std::string texts[] = {testSupport::heavyRangeText(1), testSupport::heavyRangeText(2)};
    HandRange range = heavyRange();
    int turn = 0;
    for (auto _ : state) {
        HandRangeStringManipulator(range).SetRangeByUserString(texts[turn ^= 1]);
        benchmark::DoNotOptimize(range.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeReadOverHeavy)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeRestoreFromMemento(benchmark::State& state) {
    const auto memento = heavyRange().CreateXMLMemento();
    for (auto _ : state) {
        HandRange range;
        range.RestoreFromMemento(memento);
        benchmark::DoNotOptimize(range.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeRestoreFromMemento)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeWrite(benchmark::State& state) {
    const HandRange range = heavyRange();
    for (auto _ : state) {
        std::string text = HandRangeStringAccessor(range).GetUserString();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_HeavyRangeWrite)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeWriteTechnical(benchmark::State& state) {
    const HandRange range = heavyRange();
    for (auto _ : state) {
        std::string text = HandRangeStringAccessor(range).GetTechnicalString();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_HeavyRangeWriteTechnical)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeCopy(benchmark::State& state) {
    const HandRange range = heavyRange();
    for (auto _ : state) {
        HandRange copy(range);
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_HeavyRangeCopy)->Unit(benchmark::kMicrosecond);

// A hand-matrix edit: one class set to the weight of another group, then the count the views show.
void BM_HeavyRangeSetClass(benchmark::State& state) {
    HandRange range = heavyRange();
    std::vector<int> weights = range.GetUsedWeights();
    int turn = 0;
    for (auto _ : state) {
        const int index = turn % HandRange::NUMBER_OF_CLASSES;
        const int weight = weights[static_cast<std::size_t>(turn * 7) % weights.size()];
        const int suits = range.GetHand(index, HandRange::FULL_WEIGHT_NUMBER)->suits.maxSuits;
        range.SetSuits(index, suits, weight);
        benchmark::DoNotOptimize(range.GetCombinations());
        ++turn;
    }
}
BENCHMARK(BM_HeavyRangeSetClass)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeInvert(benchmark::State& state) {
    const HandRange range = heavyRange();
    for (auto _ : state) {
        HandRange inverted(range);
        inverted.Inverse();
        benchmark::DoNotOptimize(inverted.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeInvert)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeIntersect(benchmark::State& state) {
    const HandRange range = heavyRange();
    const HandRange other = otherRange();
    for (auto _ : state) {
        HandRange both = backend::range::intersect(std::vector<const HandRange*>{&range, &other});
        benchmark::DoNotOptimize(both.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeIntersect)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeIntersecting(benchmark::State& state) {
    const HandRange range = heavyRange();
    const HandRange other = heavyRange(1);
    for (auto _ : state) benchmark::DoNotOptimize(backend::range::intersecting(range, other));
}
BENCHMARK(BM_HeavyRangeIntersecting)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeAddAnother(benchmark::State& state) {
    const HandRange range = heavyRange();
    const HandRange other = heavyRange(1);
    for (auto _ : state) {
        HandRange sum(range);
        sum += other;
        benchmark::DoNotOptimize(sum.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeAddAnother)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeSubtractAnother(benchmark::State& state) {
    const HandRange range = heavyRange();
    const HandRange other = heavyRange(1);
    for (auto _ : state) {
        HandRange difference(range);
        difference -= other;
        benchmark::DoNotOptimize(difference.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeSubtractAnother)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeCount(benchmark::State& state) {
    HandRange range = heavyRange();
    for (auto _ : state) {
        // An empty change marks the count not current, so it is summed again.
        range.RemoveSuits(0, 0, HandRange::FULL_WEIGHT_NUMBER);
        benchmark::DoNotOptimize(range.GetCombinations());
    }
}
BENCHMARK(BM_HeavyRangeCount)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeCompare(benchmark::State& state) {
    const HandRange range = heavyRange();
    const HandRange copy(range);
    for (auto _ : state) {
        benchmark::DoNotOptimize(range == copy);
        benchmark::DoNotOptimize(range.CompareRangeContents(copy));
    }
}
BENCHMARK(BM_HeavyRangeCompare)->Unit(benchmark::kMicrosecond);

void BM_HeavyRangeWeighedHands(benchmark::State& state) {
    const HandRange range = heavyRange();
    for (auto _ : state) {
        auto hands = backend::range::HandRangeWeightedStringsAccessor(range).GetWeighedHands();
        benchmark::DoNotOptimize(hands.data());
    }
}
BENCHMARK(BM_HeavyRangeWeighedHands)->Unit(benchmark::kMicrosecond);

}  // namespace
