#pragma once

// Walks the record patterns of a run of tied players.
//
// A run of k tied positions can be broken in k! ways, but the finishing-order distribution only
// needs to know which of the run's members are records (smaller than every position before
// them). There are 2^(k-1) such record patterns: the smallest member is always one. The stepper
// starts from the run arranged in descending order of position, where every member is a record,
// and each call of next() rearranges the run's places so that every record pattern is produced
// exactly once.
//
// The moves depend only on k and the move number, never on the values, and are taken from a
// table built at compile time. The sequences by relative value, largest k-1:
//   k = 2: 1 0 / 0 1
//   k = 3: 2 1 0 / 1 2 0 / 0 2 1 / 2 0 1
//   k = 4: 3 2 1 0 / 3 1 2 0 / 3 0 2 1 / 3 2 0 1 / 1 2 0 3 / 0 2 1 3 / 2 0 1 3 / 2 1 0 3
// From k = 5 on, the first half of the arrangements is the largest value followed by the sequence
// of k-1, and the second half is the sequence of k-1 followed by the largest value (which is then
// never a record). Up to k = 5 every move exchanges two places; from k = 6 on, the move between
// the two halves rearranges several places at once.

#include <array>
#include <cstdint>

namespace backend::intensiveCalculations::finishingOrders {

inline constexpr int MAX_RUN_LENGTH = 10;

// Moves of the stepper by run length k: 2^(k-1) - 1 from k = 2 to 10, none otherwise.
inline constexpr std::array<std::int32_t, MAX_RUN_LENGTH + 1> RECORD_PATTERN_STEPPER_MOVES{
    0, 0, 1, 3, 7, 15, 31, 63, 127, 255, 511};

class RecordPatternStepper {
public:
    // places points at the run's k contiguous places of an order, which the caller has arranged
    // in descending order. The stepper rearranges them in place; they must outlive it. A run
    // shorter than 2 or longer than 10 has no moves.
    RecordPatternStepper(int* places, int k) noexcept;

    // Makes the next move and returns true, or returns false once every move has been made.
    bool next() noexcept;

    int moveNumber() const noexcept { return move_; }
    int numberOfMoves() const noexcept { return moves_; }

private:
    int* places_;
    int k_;
    int move_ = 0;
    int moves_;
    int tableOffset_;  // where this run length's moves start in the move table
};

}  // namespace backend::intensiveCalculations::finishingOrders
