#pragma once

// Exact heads-up preflop counts for every pair of two-card hands, answered by one lookup.
//
// The counts were enumerated once by tools/preflopTables with the engine's own evaluator and ship
// as a compact data file embedded in this library; on first use it is checked and expanded into
// the entry table. The small index tables are compile-time constants (preflopTableLayout.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/preflop/preflopTableLayout.h"

namespace backend::intensiveCalculations::preflopEquityTables {

// Heads-up counts from the point of view of the first hand passed in.
struct WinsSplitsSample {
    std::uint64_t wins = 0;     // boards the first hand wins
    std::uint64_t splits = 0;   // tied boards / 2, rounded down
    std::uint64_t samples = 0;  // 1,712,304, or 0 when the hands share a card
    std::uint64_t ties = 0;     // tied boards, exactly

    bool operator==(const WinsSplitsSample& other) const {
        return wins == other.wins && splits == other.splits && samples == other.samples &&
               ties == other.ties;
    }
    bool operator!=(const WinsSplitsSample& other) const { return !(*this == other); }
};

// Counts of two hand texts, each rank, suit, rank, suit with the higher rank first and a pair's
// lower suit code first (AdKh, QdQs). The second hand wins samples - wins - ties boards and each
// hand's tie share is ties / 2. Texts of any other form, and two hands sharing a card, give all
// zeros. Safe on any number of threads at once.
WinsSplitsSample getWinsSplitsSample(std::string first, std::string second);

// The same for two two-card masks, in any card order. Anything but two cards of the deck, and two
// hands sharing a card, give all zeros.
WinsSplitsSample getWinsSplitsSample(std::uint64_t first, std::uint64_t second);

// One entry: boards on which X beats Y, and boards on which they tie.
struct WinsAndTies {
    std::uint32_t wins = 0;
    std::uint32_t ties = 0;
};

// The 889,356 entries (blocks in pairIndex order, see preflopTableLayout.h); both counts 0 where
// X and Y share a card. Expanded from the embedded data on first use; throws std::runtime_error
// if the embedded data is damaged.
const std::vector<WinsAndTies>& preflopWinsAndSplits();

namespace detail {

// The embedded data file.
const unsigned char* embeddedData();
std::size_t embeddedDataSize();

// Checks a data file (size, header, checksum, record count) and expands it into the entry table;
// throws std::runtime_error when it does not fit.
std::vector<WinsAndTies> expandDataFile(const unsigned char* data, std::size_t size);

}  // namespace detail

}  // namespace backend::intensiveCalculations::preflopEquityTables
