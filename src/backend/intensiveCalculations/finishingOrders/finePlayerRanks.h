#pragma once

// Distribution of finishing orders over weighted showdown samples, condensed for side-pot splits.
//
// A sample is one hand strength per position (higher is better, equal values tie). The positions
// are ranked from best to worst; ties are split exactly over every order of the tied positions.
// Each finishing order is reduced to its record positions: the positions smaller than every
// position placed before it. The best-placed position and position 0 are always records.
//
// Slot of an order: the sum of PLAYER_WIN_INDICES over its record positions, i.e. bit p-1 for a
// record at position p >= 1 (position 0 adds nothing), so slots run from 0 to 511. When the
// caller numbers positions by eligible money, most first, the records read from the best-placed
// one are exactly the players who collect the successive side-pot layers. Reading a slot back:
// the best-placed position is (highest set bit) + 1, or 0 for slot 0; clearing that bit gives the
// slot of the same order restricted to the positions below it; repeat down to position 0.

#include <array>
#include <cstdint>
#include <vector>

#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations {

class FinePlayerRanks {
public:
    static constexpr int MAX_PLAYERS = static_cast<int>(kMaxPlayers);
    static constexpr int NUMBER_OF_SLOTS = 512;

    // Builds the class constants below at compile time; init is its single instance.
    struct InitializePlayerWinIndices {
        constexpr InitializePlayerWinIndices() noexcept;

        std::array<std::int64_t, MAX_PLAYERS> playerWinIndices{};
        std::array<std::int32_t, NUMBER_OF_SLOTS> permutationCounts{};
    };
    static const InitializePlayerWinIndices init;

    // Slot contribution of a record at each position: 0, 1, 2, 4, ..., 256.
    static const std::array<std::int64_t, MAX_PLAYERS> PLAYER_WIN_INDICES;

    // Entry m: the number of orders of the positions 0 to 9 whose record set is {0} together
    // with {v : bit v-1 of m set}, which is the product of every v in 1..9 whose bit is clear.
    static const std::array<std::int32_t, NUMBER_OF_SLOTS>
        NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION;

    // k! by tie size k (entry 0 is never read).
    static constexpr std::array<std::int32_t, MAX_PLAYERS + 1> FACTORIALS{
        0, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880, 3628800};

    // 512 zero weights.
    FinePlayerRanks();

    // 512 zero weights, then AddRanks of every sample with the given weight, in list order.
    FinePlayerRanks(const std::vector<std::vector<std::uint64_t>>& samples, double weight);

    // Sets every weight back to 0, then adds every sample with the given weight.
    void FillRanks(const std::vector<std::vector<std::uint64_t>>& samples, double weight);

    // Adds one sample: strengths[p] is the hand strength of position p. The weight is spread
    // evenly over every finishing order that breaks the ties and the shares always add up to it.
    // Samples with fewer than two strengths record nothing. Samples with more than ten strengths
    // cannot be represented in 512 slots and also record nothing. Any 64-bit value, including 0,
    // is a valid strength.
    void AddRanks(const std::vector<std::uint64_t>& strengths, double weight);

    // The values replaced by their ranks among themselves: 7, 3, 5 gives 2, 0, 1. Meant for
    // distinct values; equal values get the same (lowest) rank. Lists longer than ten are
    // handled too, with a general sort.
    std::vector<int> smooth(std::vector<int> values) const;

    // Slot of an order: walks it with a running minimum starting at 99 and, for every value
    // below the minimum, adds PLAYER_WIN_INDICES[value - offset]. The record test uses the raw
    // values. A record whose value - offset lies outside 0..9 adds nothing. Empty gives 0.
    std::int64_t getIndex(const std::vector<int>& order, int offset) const;

    // One weight per slot.
    std::vector<double> weights;

private:
    using Order = std::array<int, MAX_PLAYERS>;

    // Records the finishing order order[0..size) whose adjacent equal strengths from place
    // firstPlace on are still to be split (earlier places are already tie-free).
    void addRanks(const Order& order, int size, const std::uint64_t* strengths, double weight,
                  int firstPlace);
};

constexpr FinePlayerRanks::InitializePlayerWinIndices::InitializePlayerWinIndices() noexcept {
    playerWinIndices[0] = 0;
    for (int p = 1; p < MAX_PLAYERS; ++p) playerWinIndices[p] = std::int64_t{1} << (p - 1);
    for (int m = 0; m < NUMBER_OF_SLOTS; ++m) {
        std::int32_t count = 1;
        for (int v = 1; v < MAX_PLAYERS; ++v) {
            if ((m & (1 << (v - 1))) == 0) count *= v;
        }
        permutationCounts[m] = count;
    }
}

inline constexpr FinePlayerRanks::InitializePlayerWinIndices FinePlayerRanks::init{};

inline constexpr std::array<std::int64_t, FinePlayerRanks::MAX_PLAYERS>
    FinePlayerRanks::PLAYER_WIN_INDICES = FinePlayerRanks::init.playerWinIndices;

inline constexpr std::array<std::int32_t, FinePlayerRanks::NUMBER_OF_SLOTS>
    FinePlayerRanks::NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION =
        FinePlayerRanks::init.permutationCounts;

}  // namespace backend::intensiveCalculations
