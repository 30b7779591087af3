#pragma once

// The memory each undo/redo history (the analysis and the personal range tree) may hold. An
// edit of an ordinary document costs a few kilobytes of history, so an hour's editing stays far
// below it; beyond it the oldest steps go.

#include <cstddef>

namespace backend::serialization {

inline constexpr std::size_t kHistoryMemoryBudgetBytes = std::size_t{256} * 1024 * 1024;

}  // namespace backend::serialization
