#pragma once

// Clock times as the history tables show them.

#include <QString>
#include <chrono>

namespace ui::timeHelper {

// The time point in local time (whole seconds; fractions are dropped) written with the strftime
// format, e.g. "%Y-%m-%d %H:%M:%S".
QString formatTime(std::chrono::system_clock::time_point time, const char* format);

}  // namespace ui::timeHelper
