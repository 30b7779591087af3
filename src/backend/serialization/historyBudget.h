#pragma once

// The memory each undo/redo history (the analysis and the personal range tree) may hold. An
// edit of an ordinary document costs a few kilobytes of history, so an hour's editing stays far
// below it; beyond it the oldest steps go.

#include <cstddef>

namespace backend::serialization {

inline constexpr std::size_t kHistoryMemoryBudgetBytes = std::size_t{256} * 1024 * 1024;

// The rule both histories keep: the oldest snapshot goes while the history holds more than its
// budget, as long as it is not the current one and at least two snapshots remain.
inline bool oldestShouldGo(std::size_t heldBytes, std::size_t budgetBytes, std::size_t snapshots,
                           int currentIndex) {
    return heldBytes > budgetBytes && snapshots > 2 && currentIndex != 0;
}

// Drops the history's oldest snapshots while its rule says so; returns how many went.
template <typename History>
int dropOldestWhileBeyondBudget(History& history) {
    int dropped = 0;
    while (history.OldestShouldGo()) {
        history.DropOldest();
        ++dropped;
    }
    return dropped;
}

}  // namespace backend::serialization
