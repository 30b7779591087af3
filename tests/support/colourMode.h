#pragma once

#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"

namespace testSupport {

// Remembers the colour mode in the settings, as the program remembers the user's choice, and
// applies the whole style (palette and sheet) for it.
inline void useColourMode(bool dark) {
    ui::settingsHelper::memorizeDarkMode(dark);
    ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
}

}  // namespace testSupport
