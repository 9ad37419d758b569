/*
 * Moves between stored seconds and the local calendar to count and add days. Adding goes through
 * broken-down local time and mktime; counting takes the difference of two local dates and corrects
 * it by at most one with addingDays.
 */
#include "platform/foundation/Date.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace foundation {

namespace {

// Local dates are computed for times within about +-10000 years; beyond that
// the time is clamped, never converted out of range.
constexpr double kMaxUnixSeconds = 3.0e11;

// Rounds down, not toward zero, so the fraction is never negative: -1.25 gives -2 and 0.75. NaN
// and infinities count as 0.
time_t toTimeT(double unixSeconds, double* fraction) {
    if (!std::isfinite(unixSeconds)) unixSeconds = 0.0;
    if (unixSeconds > kMaxUnixSeconds) unixSeconds = kMaxUnixSeconds;
    if (unixSeconds < -kMaxUnixSeconds) unixSeconds = -kMaxUnixSeconds;
    double whole = std::floor(unixSeconds);
    if (fraction) *fraction = unixSeconds - whole;
    return static_cast<time_t>(whole);
}

// Puts the local date on a plain day line, where days of 23 or 25 hours still differ by one.
std::chrono::sys_days localDay(const Date& d) {
    time_t t = toTimeT(d.timeIntervalSince1970(), nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    std::chrono::year_month_day ymd{std::chrono::year(tm.tm_year + 1900),
                                    std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
                                    std::chrono::day(static_cast<unsigned>(tm.tm_mday))};
    return std::chrono::sys_days(ymd);
}

} // namespace

Date Date::now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return fromUnixTime(std::chrono::duration<double>(since).count());
}

Date Date::addingDays(int64_t days) const {
    if (days == 0) return *this;
    // Clamp so that tm_mday stays an int.
    constexpr int64_t kMaxDays = 100'000'000;
    if (days > kMaxDays) days = kMaxDays;
    if (days < -kMaxDays) days = -kMaxDays;
    double fraction = 0.0;
    time_t t = toTimeT(timeIntervalSince1970(), &fraction);
    struct tm tm {};
    localtime_r(&t, &tm);
    // mktime normalises the overflow: 31 January plus 1 is day 32, which becomes 1 February.
    tm.tm_mday += static_cast<int>(days);
    // Lets mktime decide whether daylight saving applies on the new day; the old flag could shift
    // the hour.
    tm.tm_isdst = -1;
    time_t moved = mktime(&tm);
    if (moved == static_cast<time_t>(-1)) return addingTimeInterval(static_cast<double>(days) * 86400.0);
    return fromUnixTime(static_cast<double>(moved) + fraction);
}

int64_t Date::calendarDaysBetween(const Date& from, const Date& to) {
    return (localDay(to) - localDay(from)).count();
}

int64_t Date::wholeDaysBetween(const Date& from, const Date& to) {
    // Monday 18:00 to Wednesday 09:00 starts at 2, but Monday plus 2 days is Wednesday 18:00, past
    // `to`, so the result is 1.
    int64_t n = calendarDaysBetween(from, to);
    if (n > 0 && from.addingDays(n) > to) --n;
    else if (n < 0 && from.addingDays(n) < to) ++n;
    return n;
}

} // namespace foundation
