#pragma once

// The number of player positions the views and models offer (players 0 to 9): the engine's limit,
// so a view never offers a position the engine ignores.

#include "backend/intensiveCalculations/weightedHand.h"

namespace ui {

inline constexpr int NUMBER_OF_PLAYERS =
    static_cast<int>(backend::intensiveCalculations::kMaxPlayers);

}  // namespace ui
