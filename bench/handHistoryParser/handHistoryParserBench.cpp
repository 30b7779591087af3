// Pasted hand histories of hostile size: parse time against text length for the shapes that
// used to grow faster than the text (many seats, many nameless fold lines, many raises), from
// 1 KB to the 1 MB limit. The time per byte ("time_per_byte") stays flat when each pass is
// linear.

#include <benchmark/benchmark.h>

#include <string>

#include "backend/handHistoryParser/mainParser.h"
#include "backend/handHistoryParser/parserExceptions.h"

namespace {

using backend::handHistoryParser::ParsedHandHistory;
using backend::handHistoryParser::mainParser::kMaxTextLength;

std::string seatLine(std::size_t seat) {
    return "Seat " + std::to_string(seat) + ": Player" + std::to_string(seat) +
           " (1,500 in chips)\n";
}

const std::string kTail = "*** SUMMARY ***\nTotal pot 3\n";

// Seat lines up to the size, then the blinds of the first two.
std::string manySeats(std::size_t size) {
    std::string text = "Corvane practice hand #1: Hold'em No Limit (1/2)\n";
    std::size_t seats = 0;
    while (text.size() + 128 < size) text += seatLine(++seats);
    text += "Player1: posts small blind 1\nPlayer2: posts big blind 2\n*** HOLE CARDS ***\n";
    return text + kTail;
}

// A seat per nameless fold line, each fold going to the player whose turn it is.
std::string manyFolds(std::size_t size) {
    std::size_t seats = 1;
    // A seat line and a fold line take up to 43 bytes.
    while ((seats + 1) * 43 < size) ++seats;
    std::string text = "Seat 1 is the button\n";
    for (std::size_t s = 1; s <= seats; ++s) text += seatLine(s);
    text += "Player2: posts small blind 1\nPlayer3: posts big blind 2\n*** HOLE CARDS ***\n";
    for (std::size_t s = 0; s + 1 < seats && text.size() + 64 < size; ++s) text += "fold\n";
    return text + kTail;
}

// Two players raising each other up to the size.
std::string manyRaises(std::size_t size) {
    std::string text = seatLine(1) + seatLine(2) +
                       "Player1: posts small blind 1\nPlayer2: posts big blind 2\n"
                       "*** HOLE CARDS ***\n";
    for (std::size_t raise = 1; text.size() + 64 < size; ++raise)
        text += "Player" + std::to_string(1 + raise % 2) + ": raises 2 to " +
                std::to_string(2 + 2 * raise) + "\n";
    return text + kTail;
}

template <std::string (*Make)(std::size_t)>
void parse(benchmark::State& state) {
    const std::string text = Make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string copy = text;
        ParsedHandHistory record;
        try {
            backend::handHistoryParser::mainParser::parseHandHistory(copy, record);
        } catch (const backend::handHistoryParser::ParseError&) {
        }
        benchmark::DoNotOptimize(record.seats.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Seconds per byte (shown with an SI prefix: "2n" is 2 ns a byte).
    state.counters["time_per_byte"] =
        benchmark::Counter(static_cast<double>(state.iterations() * text.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 1 KB to the 1 MB limit.
void sizes(benchmark::internal::Benchmark* bench) {
    for (std::int64_t size = 1 << 10; size <= static_cast<std::int64_t>(kMaxTextLength); size *= 4)
        bench->Arg(size);
}

BENCHMARK_TEMPLATE(parse, manySeats)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(parse, manyFolds)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(parse, manyRaises)->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
