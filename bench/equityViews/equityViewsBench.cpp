// Speed of the equity evolution, the equity graph and the equity tables on one thread.

#include <benchmark/benchmark.h>

#include <atomic>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "backend/intensiveCalculations/equityViews/equityGraph.h"
#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "support/benchSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using benchSupport::allClasses;

// 102 combinations before card removal: seven pairs of 6, six suited hands of 4 and three offsuit
// hands of 12.
const std::string kTopRange = "AA,KK,QQ,JJ,TT,99,88,AKs,AKo,AQs,AQo,AJs,KQs,KQo,QJs,JTs";

// Strong made hands, one pair, draws, and the rest.
std::vector<MultiPlayerDetailHandEvaluationUsingOr<double, 10>> standardTestGroups() {
    namespace f = handStrengthFlags;
    // Turns each flag mask into one key whose second part is 0. An empty list gives an evaluation
    // without keys, which the last group uses for the rest.
    const auto group = [](std::vector<std::uint64_t> adds) {
        std::vector<HandStrengthKey> keys;
        for (const auto add : adds) keys.emplace_back(add, 0);
        return MultiPlayerDetailHandEvaluationUsingOr<double, 10>(keys);
    };
    return {group({f::TwoPair, f::ThreeOfAKind, f::Straight, f::Flush, f::FullHouse, f::FourOfAKind,
                   f::StraightFlush}),
            group({f::Pair}), group({f::FlushDraw, f::OESD, f::GutshotDraw}), group({})};
}

// One entry per player, in the order of the texts, each holding a single range part at weight
// 1000.
WeightedRanges ranges(const std::vector<std::string>& texts) {
    WeightedRanges r;
    for (const auto& t : texts) r.push_back({{1000.0, t}});
    return r;
}

// Evolution of two full ranges on a flop: every turn and river of every hand pair.
void evolutionFullAgainstFull(benchmark::State& state, const std::string& board) {
    const WeightedRanges input = ranges({allClasses(), allClasses()});
    // Stays false for the whole run, so each iteration enumerates to the end.
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        auto r = getEquityEvolutionViaEnumerateAll(input, board, "", 5, abort);
        // Keeps the compiler from dropping a result that nothing reads.
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(evolutionFullAgainstFull, rainbow_Kh9d4c, "Kh9d4c")
    ->Unit(benchmark::kMillisecond);
// Same ranks as the rainbow flop but in one suit, so the two timings differ by the effect of the
// suits alone.
BENCHMARK_CAPTURE(evolutionFullAgainstFull, monotone_Kh9h4h, "Kh9h4h")
    ->Unit(benchmark::kMillisecond);

// Tables of two full ranges on a flop: the suit-isomorphism cache, and with a dead card the
// exact enumeration.
void tablesFullAgainstFull(benchmark::State& state, const std::string& board,
                           const std::string& dead) {
    // Built before the loop, so the making of the ranges is not timed.
    const WeightedRanges input = ranges({allClasses(), allClasses()});
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        auto r = getEquityTablesViaEnumerateAll(input, board, dead, abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(tablesFullAgainstFull, rainbow_Kh9d4c, "Kh9d4c", "")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tablesFullAgainstFull, twoTone_Kh9h4c, "Kh9h4c", "")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tablesFullAgainstFull, withDeadCard_Kh9d4c_2s, "Kh9d4c", "2s")
    ->Unit(benchmark::kMillisecond);
// Empty board and no dead cards: two hands leave 48 cards and so 1,712,304 possible boards,
// against 990 turn and river pairs after a flop.
BENCHMARK_CAPTURE(tablesFullAgainstFull, preflop, "", "")->Unit(benchmark::kMillisecond);

// Tables with three players and four board cards. Three hands and the board take 10 cards, which
// leaves 42 rivers for each deal.
void tablesThreeRangesOnTurn(benchmark::State& state) {
    const WeightedRanges input =
        ranges({kTopRange, "22,33,44,55,66,77,A5s,A4s,KJs,QTs", "T9s,98s,87s,76s"});
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        auto r = getEquityTablesViaEnumerateAll(input, "Kh9d4c2s", "", abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(tablesThreeRangesOnTurn)->Unit(benchmark::kMillisecond);

// Graph heads-up on a flop, sorted by equity and clustered by made hands.
void graphHeadsUpOnFlop(benchmark::State& state, bool cluster) {
    const WeightedRanges input = ranges({allClasses(), kTopRange});
    std::atomic<bool> abort{false};
    EvaluationGroups groups;
    // The groups are filled only for the clustered run, and before the loop, so building them is
    // not part of the time. The sorted run passes them as default-constructed.
    if (cluster) groups = standardTestGroups();
    for (auto _ : state) {
        auto r = getEquityGraphViaEnumerateAll(input, "Kh9d4c", "", 3, cluster, groups,
                                               std::nullopt, abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(graphHeadsUpOnFlop, sorted, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(graphHeadsUpOnFlop, clustered, true)->Unit(benchmark::kMillisecond);

// The unclustered graph with the full range on both sides: the second player brings every class
// instead of the 102 combinations of kTopRange, so far more hand pairs are counted than in the
// heads-up run above.
void graphFullAgainstFullOnFlop(benchmark::State& state) {
    const WeightedRanges input = ranges({allClasses(), allClasses()});
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        auto r = getEquityGraphViaEnumerateAll(input, "Kh9d4c", "", 3, false, std::nullopt,
                                               std::nullopt, abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(graphFullAgainstFullOnFlop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
