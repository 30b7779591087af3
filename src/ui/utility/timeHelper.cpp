#include "ui/utility/timeHelper.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace ui::timeHelper {

QString formatTime(std::chrono::system_clock::time_point time, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::seconds>(time));
    std::tm calendar{};
    // The reentrant form: the worker threads may break times down as well.
    if (localtime_r(&seconds, &calendar) == nullptr) return QString();
    std::ostringstream stream;
    stream << std::put_time(&calendar, format);
    return QString::fromUtf8(stream.str().c_str());
}

}  // namespace ui::timeHelper
