// Reading range-tree files whose ranges stand among siblings of other kinds: a reference to the
// parent or an empty folder before N exclusive ranges of every hand, references and such ranges
// by turns, and folders and ranges that fit their parent by turns. Target: each read (or refusal)
// in a few milliseconds and in time growing with N, not with its square; before, a reference
// first made N = 2,000 take over half a minute.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "backend/exception/exception.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/serializer.h"
#include "support/heavyFiles.h"

namespace {

const std::string kEveryHand =
    "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,"
    "92o+,82o+,72o+,62o+,52o+,42o+,32o";
const std::string kReference = R"(<internalReference stepsUpward="1"/>)";
const std::string kFolder = R"(<folder name="f"/>)";

std::string rangeOf(const std::string& text) {
    return R"(<range name="c" text=")" + text + R"(" exclusive="true"/>)";
}

std::string document(const std::string& children) {
    return R"(<CorvaneTree version="2.0"><range name="p" text=")" + kEveryHand + R"(">)" +
           children + "</range></CorvaneTree>";
}

void readShape(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        backend::range::Tree tree;
        std::istringstream stream(text);
        try {
            backend::serialization::operator>>(stream, tree);
        } catch (const backend::exception::RangeSerializeError&) {
        }
        benchmark::DoNotOptimize(tree);
    }
    state.SetComplexityN(state.range(0));
}

void BM_Read_ReferenceFirst(benchmark::State& state) {
    std::string children = kReference;
    for (int i = 0; i < state.range(0); ++i) children += rangeOf(kEveryHand);
    readShape(state, document(children));
}
BENCHMARK(BM_Read_ReferenceFirst)->Arg(1000)->Arg(2000)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_Read_FolderFirst(benchmark::State& state) {
    std::string children = kFolder;
    for (int i = 0; i < state.range(0); ++i) children += rangeOf(kEveryHand);
    readShape(state, document(children));
}
BENCHMARK(BM_Read_FolderFirst)->Arg(1000)->Arg(2000)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_Read_ReferencesAndRangesByTurns(benchmark::State& state) {
    std::string children;
    for (int i = 0; i < state.range(0) / 2; ++i) children += kReference + rangeOf(kEveryHand);
    readShape(state, document(children));
}
BENCHMARK(BM_Read_ReferencesAndRangesByTurns)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Read whole: every range fits beside the others.
void BM_Read_FoldersAndFittingRangesByTurns(benchmark::State& state) {
    std::string children;
    for (int i = 0; i < state.range(0) / 2; ++i)
        children += kFolder + rangeOf("[0.1]" + kEveryHand + "[/0.1]");
    readShape(state, document(children));
}
BENCHMARK(BM_Read_FoldersAndFittingRangesByTurns)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

// A range-tree file of one folder of ranges with every class at a weight of its own: 1,000 such
// ranges (beyond the weight-group limit: refused at once) and as many as the limit takes (budget
// 1 s; the peak memory with reader_shapes_run heavy-tree and /usr/bin/time).
void BM_Read_HeavyRanges(benchmark::State& state) {
    readShape(state, benchSupport::heavyRangeTreeText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Read_HeavyRanges)
    ->Arg(1000)
    ->Arg(static_cast<int>(backend::serialization::kMaxWeightGroups / 170))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
