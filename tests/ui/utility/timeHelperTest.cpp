/*
 * Checks that ui::timeHelper::formatTime writes a time point as local time of the zone in TZ, cut
 * to whole seconds. Both tests build a TimeZone first and then format an instant made by at(), so
 * the machine's own zone has no effect. TZ is process-wide state: the guard has to outlive the
 * formatting it covers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "ui/utility/timeHelper.h"

namespace {

// Sets TZ for one test and restores it afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld = old != nullptr;
        // Copied, because the later setenv may overwrite or move the string getenv points to.
        if (hadOld) oldValue = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (hadOld)
            setenv("TZ", oldValue.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld = false;
    std::string oldValue;
};

std::chrono::system_clock::time_point at(std::time_t seconds, int microseconds) {
    return std::chrono::system_clock::from_time_t(seconds) +
           std::chrono::microseconds(microseconds);
}

constexpr const char* kFormat = "%Y-%m-%d %H:%M:%S";
// 2024-03-01 14:05:09 UTC.
constexpr std::time_t kInstant = 1709301909;

TEST(FormatTimeTest, WritesLocalTimeOfTheZone) {
    struct Case {
        const char* zone;
        const char* expected;
    };
    // POSIX zone strings give hours west of Greenwich, so CET-1 is ahead of UTC: 14:05 becomes
    // 15:05.
    const Case cases[] = {
        {"UTC0", "2024-03-01 14:05:09"},
        {"CET-1", "2024-03-01 15:05:09"},
        {"EST5", "2024-03-01 09:05:09"},
        {"NPT-5:45", "2024-03-01 19:50:09"},
    };
    for (const Case& c : cases) {
        TimeZone zone(c.zone);
        const QString text = ui::timeHelper::formatTime(at(kInstant, 0), kFormat);
        EXPECT_EQ(text.toStdString(), c.expected) << c.zone;
        EXPECT_EQ(text.size(), 19);
    }
}

TEST(FormatTimeTest, DropsFractionsOfASecond) {
    TimeZone zone("UTC0");
    EXPECT_EQ(ui::timeHelper::formatTime(at(kInstant, 999999), kFormat).toStdString(),
              "2024-03-01 14:05:09");
    EXPECT_EQ(ui::timeHelper::formatTime(at(kInstant, 0), "%H:%M").toStdString(), "14:05");
}

}  // namespace
