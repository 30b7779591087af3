// Long multi-way hand histories converted into EV/FE trees: the ten-player line with 5, 11, 20 and
// 28 raises preflop after the blinds (28 and the two posts are the 30 bets and raises a street may
// hold), and the four-street line whose tree comes close to the node limit. Goal: each under
// 100 ms, the time per node ("time_per_node") flat as the line grows.
//
// The evaluation's stack and pot bookkeeping on the same trees: every node's money made anew (a
// change of the root's pot drops what the nodes keep), then the showdown money of the end node
// (InitializeEvaluation) and every action's payment (UpdateKeyFigures); time per node flat.

#include <benchmark/benchmark.h>

#include <string>

#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/evFe/tree.h"
#include "backend/handHistoryParser/longLines.h"
#include "backend/handHistoryParser/mainParser.h"
#include "backend/handHistoryParser/parsedHandHistory.h"

namespace {

using backend::handHistoryParser::ParsedHandHistory;

ParsedHandHistory parsed(const longLines::RaisesPerStreet& raises) {
    std::string text = longLines::tenPlayerLine(raises);
    ParsedHandHistory record;
    backend::handHistoryParser::mainParser::parseHandHistory(text, record);
    return record;
}

void convert(benchmark::State& state, const longLines::RaisesPerStreet& raises) {
    const ParsedHandHistory record = parsed(raises);
    std::size_t nodes = 0;
    for (auto _ : state) {
        const auto orchestrator = record.ConvertToEVFEOrchestrator();
        nodes = backend::evFe::countTreeNodes(*orchestrator->tree.GetRoot());
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    // Seconds per node (shown with an SI prefix: "20u" is 20 us a node).
    state.counters["time_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations() * nodes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void bookkeeping(benchmark::State& state, const longLines::RaisesPerStreet& raises) {
    const auto orchestrator = parsed(raises).ConvertToEVFEOrchestrator();
    backend::evFe::RootNode& root = *orchestrator->tree.GetRoot();
    const std::size_t nodes = backend::evFe::countTreeNodes(root);
    for (auto _ : state) {
        root.SetPotSize(root.GetPotSize());
        root.InitializeEvaluation();
        root.UpdateKeyFigures();
        benchmark::DoNotOptimize(root.GetStoredExpectedValues().data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["time_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations() * nodes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void bookkeepingPreflopRaises(benchmark::State& state) {
    bookkeeping(state, {static_cast<int>(state.range(0)), 0, 0, 0});
}

void bookkeepingNearTheNodeLimit(benchmark::State& state) {
    bookkeeping(state, longLines::kNearTheNodeLimit);
}

void preflopRaises(benchmark::State& state) {
    convert(state, {static_cast<int>(state.range(0)), 0, 0, 0});
}

void nearTheNodeLimit(benchmark::State& state) {
    convert(state, longLines::kNearTheNodeLimit);
}

}  // namespace

BENCHMARK(preflopRaises)->Arg(5)->Arg(11)->Arg(20)->Arg(28)->Unit(benchmark::kMillisecond);
BENCHMARK(nearTheNodeLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(bookkeepingPreflopRaises)
    ->Arg(5)
    ->Arg(11)
    ->Arg(20)
    ->Arg(28)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bookkeepingNearTheNodeLimit)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
