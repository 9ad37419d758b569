/*
 * Checks that colour parts are clamped and that dates turn into medium-style text, with day words
 * for the days next to now. The date test pins the local time zone first, since the expected clock
 * times are UTC.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/ui/DateFormatter.h"
#include "platform/ui/UIColor.h"

using namespace ui;
using foundation::Date;

namespace {
// Fixes the local time zone for the test.
class InZone {
public:
    explicit InZone(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied, because the setenv below may invalidate the text getenv points to.
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~InZone() {
        // had_ keeps an unset TZ apart from an empty one, so an unset variable is removed again.
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};
} // namespace

TEST(Values, ColoursByWhiteAndRGBAClampTheirParts) {
    Color w = UIColor::colorWithWhite(0.25, 0.5);
    EXPECT_EQ(w.r, 0.25);
    EXPECT_EQ(w.b, 0.25);
    EXPECT_EQ(w.a, 0.5);
    Color c = UIColor::colorWithRed(1.5, -1, NAN, 0.3);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 0.3);
}

TEST(Values, MediumDatesAreRelativeForNearbyDays) {
    InZone zone("UTC");
    // 2026-12-19 15:45:12 UTC
    Date d = Date::fromUnixTime(1797695112);
    EXPECT_EQ(DateFormatter::mediumDate(d), "Dec 19, 2026");
    EXPECT_EQ(DateFormatter::mediumTime(d), "3:45:12 PM");
    struct Case {
        double nowOffsetDays;
        const char* text;
    } cases[] = {
        {0, "Today, 3:45:12 PM"},
        {1, "Yesterday, 3:45:12 PM"},
        {-1, "Tomorrow, 3:45:12 PM"},
        {2, "Dec 19, 2026, 3:45:12 PM"},
    };
    // The offset moves now, not the date: with now one day later, the same date reads as
    // Yesterday.
    for (auto& c : cases) EXPECT_EQ(DateFormatter::mediumString(d, d.addingTimeInterval(c.nowOffsetDays * 86400)), c.text);
    EXPECT_EQ(DateFormatter::mediumTime(Date::fromUnixTime(1797638400)), "12:00:00 AM");   // midnight
    EXPECT_EQ(DateFormatter::mediumString(Date::fromReferenceTime(NAN)), "");
}
