/*
 * Checks how a device orientation follows quarter turns and window sizes, and when a change is
 * posted. The first test goes through the static turned() step alone. The second drives one
 * DeviceTurning through resizes and turns in sequence, so each expectation depends on the
 * orientation left by the calls before it.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/host/DeviceTurning.h"
#include "tests/support/DeviceProfiles.h"

using host::DeviceTurning;
using services::DeviceOrientation;

TEST(DeviceTurning, QuarterTurnsGoRoundBothWays) {
    struct Case {
        DeviceOrientation from;
        bool left;
        DeviceOrientation to;
    };
    // Left turns run Portrait, LandscapeLeft, PortraitUpsideDown, LandscapeRight and back to
    // Portrait; right turns take the same ring in reverse.
    const Case cases[] = {
        {DeviceOrientation::Portrait, true, DeviceOrientation::LandscapeLeft},
        {DeviceOrientation::LandscapeLeft, true, DeviceOrientation::PortraitUpsideDown},
        {DeviceOrientation::PortraitUpsideDown, true, DeviceOrientation::LandscapeRight},
        {DeviceOrientation::LandscapeRight, true, DeviceOrientation::Portrait},
        {DeviceOrientation::Portrait, false, DeviceOrientation::LandscapeRight},
        {DeviceOrientation::LandscapeLeft, false, DeviceOrientation::Portrait},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceTurning::turned(c.from, c.left), c.to);
}

TEST(DeviceTurning, PadsTurnWithTheirWindowAndPostEachChangeOnce) {
    services::DeviceProfile::Scoped pad(testsupport::padProfile());
    // Declared before token so that it is destroyed after it, since the observer holds a reference
    // to it.
    int posts = 0;
    auto token = foundation::NotificationCenter::defaultCenter().observe(host::kOrientationDidChange,
                                                                         [&](auto&) { ++posts; });
    DeviceTurning turning(true);
    EXPECT_EQ(turning.windowResized({768, 1024}), DeviceOrientation::Portrait);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(turning.windowResized({1024, 768}), DeviceOrientation::LandscapeLeft);
    // Still wider than tall, so the orientation stays and nothing is posted.
    EXPECT_EQ(turning.windowResized({1100, 768}), DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(turning.turn(true), DeviceOrientation::PortraitUpsideDown);
    // The window taking the turned size keeps the turned orientation.
    EXPECT_EQ(turning.windowResized({768, 1024}), DeviceOrientation::PortraitUpsideDown);
    EXPECT_EQ(turning.turn(true), DeviceOrientation::LandscapeRight);
    EXPECT_EQ(turning.windowResized({1024, 768}), DeviceOrientation::LandscapeRight);
    // One post came from the window becoming wide and two from the turns; the resizes that
    // followed the turns added none.
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(services::DeviceProfile::current().orientation, DeviceOrientation::LandscapeRight);

    // Phones do not turn.
    services::DeviceProfile::Scoped phone(testsupport::phoneProfile());
    DeviceTurning fixed(false);
    // A wide window leaves the orientation at Portrait when turning was constructed with false.
    EXPECT_EQ(fixed.windowResized({667, 375}), DeviceOrientation::Portrait);
    EXPECT_EQ(fixed.turn(true), DeviceOrientation::Portrait);
    EXPECT_EQ(posts, 3);
}
