/*
 * Writes dates as English text by splitting them into local calendar fields and printing those in
 * fixed patterns. A date that cannot be split gives an empty string.
 */
#include "platform/ui/DateFormatter.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace ui {

namespace {
bool localTime(const foundation::Date& date, std::tm& out) {
    double s = date.timeIntervalSince1970();
    // time_t holds any date a tm can show; others have no text.
    if (!std::isfinite(s) || std::abs(s) > 1e15) return false;
    // Rounding down keeps times before 1970 in their own second: -0.5 becomes -1, not 0.
    std::time_t t = std::time_t(std::floor(s));
    return localtime_r(&t, &out) != nullptr;
}
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

std::string DateFormatter::mediumDate(const foundation::Date& date) {
    std::tm tm{};
    if (!localTime(date, tm)) return {};
    char buf[64];
    // tm_year counts from 1900, and widening it first keeps the sum from overflowing an int.
    std::snprintf(buf, sizeof buf, "%s %d, %lld", kMonths[tm.tm_mon % 12], tm.tm_mday, (long long)tm.tm_year + 1900);
    return buf;
}

std::string DateFormatter::mediumTime(const foundation::Date& date) {
    std::tm tm{};
    if (!localTime(date, tm)) return {};
    int h = tm.tm_hour % 12;
    char buf[32];
    // Hours 0 and 12 both leave 0 and print as 12: 00:05:00 gives 12:05:00 AM, 12:05:00 gives
    // 12:05:00 PM.
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h == 0 ? 12 : h, tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

std::string DateFormatter::mediumString(const foundation::Date& date, const foundation::Date& now) {
    std::string time = mediumTime(date);
    if (time.empty()) return {};
    int64_t days = foundation::Date::calendarDaysBetween(now, date);
    const char* relative = days == 0 ? "Today" : days == -1 ? "Yesterday" : days == 1 ? "Tomorrow" : nullptr;
    return (relative ? std::string(relative) : mediumDate(date)) + ", " + time;
}

} // namespace ui
