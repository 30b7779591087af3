#pragma once

namespace ui {

// The standard arrangements of the main window's docks that the layout selection dialog offers;
// the dock layout applies a non-zero value.
enum class LayoutSelectionLayout : int {
    NoLayout = 0,              // nothing chosen, or cancelled
    OnePlayerWithEquity = 1,   // one player dock, with the equity view
    TwoPlayersWithEquity = 2,  // two player docks, with the equity view
    TwoPlayers = 3,            // two player docks
};

}  // namespace ui
