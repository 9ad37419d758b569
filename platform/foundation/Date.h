#pragma once
// A point in time: seconds since the reference date 2001-01-01 00:00:00 UTC,
// the epoch property lists use for their dates. Day arithmetic is done in the
// local calendar (the process's time zone).
#include <compare>
#include <cstdint>

namespace foundation {

class Date {
public:
    // Seconds between the Unix epoch and the reference date.
    static constexpr double kReferenceFromUnix = 978307200.0;

    constexpr Date() = default;
    static Date now();
    static constexpr Date fromReferenceTime(double seconds) { return Date(seconds); }
    static constexpr Date fromUnixTime(double seconds) { return Date(seconds - kReferenceFromUnix); }

    constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr double timeIntervalSince1970() const { return seconds_ + kReferenceFromUnix; }
    constexpr double timeIntervalSince(const Date& other) const { return seconds_ - other.seconds_; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    // The same local wall-clock time `days` calendar days later (or earlier),
    // so a day across a daylight-saving change is 23 or 25 hours long.
    Date addingDays(int64_t days) const;

    // Whole days elapsed from `from` to `to` in the local calendar, counted
    // toward zero: n > 0 is the largest with from.addingDays(n) <= to; when
    // `to` is earlier the count is negative the same way.
    static int64_t wholeDaysBetween(const Date& from, const Date& to);
    // Difference of the two local calendar dates, ignoring the time of day.
    static int64_t calendarDaysBetween(const Date& from, const Date& to);

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : seconds_(seconds) {}
    double seconds_ = 0.0;
};

} // namespace foundation
