// Speed of the card encodings, the seven-card evaluator and the enumeration over hand lists.

#include <benchmark/benchmark.h>

#include <atomic>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/boardEnumeration.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/evaluator.h"

using namespace backend::intensiveCalculations;

namespace {

// Bits are drawn until seven different ones are set, so a repeated card costs another draw and
// never yields a short hand. The fixed seed gives every run the same hands.
std::vector<CardMask> randomSevenCardMasks(std::size_t count) {
    std::mt19937_64 rng(42);
    std::vector<CardMask> masks(count);
    for (auto& m : masks) {
        m = 0;
        while (__builtin_popcountll(m) < 7) m |= CardMask{1} << (rng() % 52);
    }
    return masks;
}

// Must run first: the first request builds the shared list of all five-card boards.
void BM_GetBoardsFirstCall(benchmark::State& state) {
    for (auto _ : state) {
        auto boards = getBoards("", "", 5);
        benchmark::DoNotOptimize(boards.data());
    }
}
// One iteration only: a second would find the list already built and pull the average down.
BENCHMARK(BM_GetBoardsFirstCall)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GetBoardsLaterCalls(benchmark::State& state) {
    for (auto _ : state) {
        auto boards = getBoards("", "", 5);
        benchmark::DoNotOptimize(boards.data());
    }
}
BENCHMARK(BM_GetBoardsLaterCalls);

void BM_GetBoardsFlopCompletions(benchmark::State& state) {
    // Parsed before the loop, so that the text conversion is not timed. Three of five cards are
    // fixed, which leaves 49 * 48 / 2 = 1,176 ways to complete the board.
    const CardMask flop = getBoardFromNonSeperatedString("Kh9d4c");
    for (auto _ : state) {
        auto boards = getBoards(flop, 0, 5);
        benchmark::DoNotOptimize(boards.data());
    }
}
BENCHMARK(BM_GetBoardsFlopCompletions);

void BM_EvaluateBoardRandom(benchmark::State& state) {
    // About a million masks take roughly 8 MiB, and they are built before timing starts.
    const auto masks = randomSevenCardMasks(1 << 20);
    std::size_t i = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1024; ++k) {
            sum += evaluateBoard(masks[i], 7);
            // Wraps without a division, which works only because the size is a power of two:
            // 1048575 + 1 gives 0. The constant must change together with the size of masks above.
            i = (i + 1) & ((1 << 20) - 1);
        }
    }
    // Without a use of sum the compiler could drop the evaluations altogether.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_EvaluateBoardRandom);

void BM_EvaluateBoardSequential(benchmark::State& state) {
    // Every seven-card hand holding the two given cards, in enumeration order.
    const CardMask hand = getBoardFromNonSeperatedString("AhKd");
    // The list is fetched once, outside the timed loop, so one iteration is a full walk over it
    // with evaluation only.
    const auto& boards = getBoards(hand, 0, 7);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (CardMask m : boards) sum += evaluateBoard(m, 7);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * boards.size());
}
BENCHMARK(BM_EvaluateBoardSequential)->Unit(benchmark::kMillisecond);

// Here the enumeration is timed together with the evaluation: each completion arrives with a
// packed value that goes straight to the evaluator, and no list of masks is stored by the
// benchmark.
void BM_EvaluatePackedIncremental(benchmark::State& state) {
    const CardMask hand = getBoardFromNonSeperatedString("AhKd");
    std::uint64_t sum = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        // The hand's own cards are taken out of the deck, so none can be dealt twice; five more
        // cards make seven.
        detail::forEachCompletion(hand, kAllCardsMask & ~hand, 5,
                                  [&](CardMask m, std::uint64_t packed) {
                                      sum += detail::evaluateSevenPacked(m, packed);
                                      ++n;
                                  });
    }
    benchmark::DoNotOptimize(sum);
    // n already runs over all iterations, so it is not multiplied by their number.
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_EvaluatePackedIncremental)->Unit(benchmark::kMillisecond);

void BM_GetEquityAcesAgainstKingsPreflop(benchmark::State& state) {
    std::atomic<bool> abort{false};
    // One inner list per player, each with a single hand. With four cards gone, 48 remain, which
    // allows 1,712,304 boards.
    const std::vector<std::vector<CardMask>> hands = {{getBoardFromNonSeperatedString("AhAs")},
                                                      {getBoardFromNonSeperatedString("KdKc")}};
    for (auto _ : state) {
        auto r = getEquity(hands, 0, 0, abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_GetEquityAcesAgainstKingsPreflop)->Unit(benchmark::kMillisecond);

void BM_GetEquityThreeHandsPreflop(benchmark::State& state) {
    std::atomic<bool> abort{false};
    // Six cards are gone here, so 1,370,754 boards are possible.
    const std::vector<std::vector<CardMask>> hands = {{getBoardFromNonSeperatedString("AhAs")},
                                                      {getBoardFromNonSeperatedString("KdKc")},
                                                      {getBoardFromNonSeperatedString("8c7c")}};
    for (auto _ : state) {
        auto r = getEquity(hands, 0, 0, abort);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_GetEquityThreeHandsPreflop)->Unit(benchmark::kMillisecond);

}  // namespace

// Has to stay outside the unnamed namespace, since it defines the program's main.
BENCHMARK_MAIN();
