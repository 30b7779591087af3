#include "backend/intensiveCalculations/finishingOrders/recordPatternStepper.h"

#include <cstddef>

namespace backend::intensiveCalculations::finishingOrders {

namespace {

// Offset of the arrangements of run length k in the flat arrangement table (2^(k-1) rows of k).
constexpr int arrangementOffset(int k) {
    int offset = 0;
    for (int j = 2; j < k; ++j) offset += (1 << (j - 1)) * j;
    return offset;
}

// Offset of the moves of run length k in the flat move table (2^(k-1) - 1 rows of k).
constexpr int moveOffset(int k) {
    int offset = 0;
    for (int j = 2; j < k; ++j) offset += RECORD_PATTERN_STEPPER_MOVES[j] * j;
    return offset;
}

constexpr int ARRANGEMENT_CELLS = arrangementOffset(MAX_RUN_LENGTH + 1);
constexpr int MOVE_CELLS = moveOffset(MAX_RUN_LENGTH + 1);

using ArrangementTable = std::array<std::int8_t, ARRANGEMENT_CELLS>;

// Every arrangement of every run length, by relative value (0 smallest, k-1 largest).
constexpr ArrangementTable buildArrangements() {
    ArrangementTable table{};
    const std::array<std::int8_t, 4> two{1, 0, 0, 1};
    const std::array<std::int8_t, 12> three{2, 1, 0, 1, 2, 0, 0, 2, 1, 2, 0, 1};
    const std::array<std::int8_t, 32> four{3, 2, 1, 0, 3, 1, 2, 0, 3, 0, 2, 1, 3, 2, 0, 1,
                                           1, 2, 0, 3, 0, 2, 1, 3, 2, 0, 1, 3, 2, 1, 0, 3};
    for (std::size_t i = 0; i < two.size(); ++i) table[arrangementOffset(2) + i] = two[i];
    for (std::size_t i = 0; i < three.size(); ++i) table[arrangementOffset(3) + i] = three[i];
    for (std::size_t i = 0; i < four.size(); ++i) table[arrangementOffset(4) + i] = four[i];

    for (int k = 5; k <= MAX_RUN_LENGTH; ++k) {
        const int half = 1 << (k - 2);
        const int shorter = arrangementOffset(k - 1);
        const int offset = arrangementOffset(k);
        const auto largest = static_cast<std::int8_t>(k - 1);
        for (int m = 0; m < half; ++m) {
            const int source = shorter + m * (k - 1);
            const int front = offset + m * k;
            const int back = offset + (half + m) * k;
            table[front] = largest;
            for (int i = 0; i < k - 1; ++i) {
                table[front + 1 + i] = table[source + i];
                table[back + i] = table[source + i];
            }
            table[back + k - 1] = largest;
        }
    }
    return table;
}

using MoveTable = std::array<std::int8_t, MOVE_CELLS>;

// Move m of run length k: the place before the move whose value goes to place i after it.
constexpr MoveTable buildMoves() {
    const ArrangementTable arrangements = buildArrangements();
    MoveTable table{};
    for (int k = 2; k <= MAX_RUN_LENGTH; ++k) {
        for (int m = 0; m < RECORD_PATTERN_STEPPER_MOVES[k]; ++m) {
            const int from = arrangementOffset(k) + m * k;
            const int to = from + k;
            for (int i = 0; i < k; ++i) {
                int place = 0;
                while (arrangements[from + place] != arrangements[to + i]) ++place;
                table[moveOffset(k) + m * k + i] = static_cast<std::int8_t>(place);
            }
        }
    }
    return table;
}

constexpr MoveTable MOVES = buildMoves();

}  // namespace

RecordPatternStepper::RecordPatternStepper(int* places, int k) noexcept
    : places_(places),
      k_(k),
      moves_(k >= 2 && k <= MAX_RUN_LENGTH ? RECORD_PATTERN_STEPPER_MOVES[k] : 0),
      tableOffset_(moves_ > 0 ? moveOffset(k) : 0) {}

bool RecordPatternStepper::next() noexcept {
    if (move_ >= moves_) return false;
    const std::int8_t* sources = MOVES.data() + tableOffset_ + move_ * k_;
    int before[MAX_RUN_LENGTH];
    for (int i = 0; i < k_; ++i) before[i] = places_[i];
    for (int i = 0; i < k_; ++i) places_[i] = before[sources[i]];
    ++move_;
    return true;
}

}  // namespace backend::intensiveCalculations::finishingOrders
