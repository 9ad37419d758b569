/*
 * Checks that a capture stores formatted lines without their trailing newline, and that lines
 * logged while a nested capture lives reach only the inner one.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"

using foundation::Log;

TEST(Log, CaptureRecordsFormattedLinesAndNests) {
    Log::Capture outer;
    ORV_LOG("outer %d", 1);
    {
        Log::Capture inner;
        ORV_LOG("inner %s\n", "two");
        ASSERT_EQ(inner.lines().size(), 1u);
        EXPECT_EQ(inner.lines()[0], "inner two");
    }
    ORV_LOG("outer %.1f", 3.0);
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[1], "outer 3.0");
    EXPECT_TRUE(outer.contains("outer 1"));
}
