// When the window draws: on activity and while anything moves, then settles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/FramePacing.h"

using host::FramePacing;

namespace {

struct Tick {
    uint64_t activity;
    bool moving;
    bool draws;
};

TEST(FramePacing, DrawsOnActivityAndWhileMovingThenSettles) {
    const std::vector<Tick> ticks = {
        {0, false, true},   // the first tick draws
        {0, false, true},   // settling
        {0, false, true},
        {0, false, false},  // idle: the last frame stays
        {0, false, false},
        {1, false, true},   // input or a task ran
        {1, false, true},
        {1, false, true},
        {1, false, false},
        {1, true, true},    // an animation or a timer of the scene
        {1, true, true},
        {1, false, true},   // it ended: settle again
        {1, false, true},
        {1, false, false},
        {5, false, true},   // several things at once count once
        {6, false, true},   // and each new one starts the settling over
        {6, false, true},
        {6, false, true},
        {6, false, false},
    };
    FramePacing pacing;
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(pacing.wantsFrame(ticks[i].activity, ticks[i].moving), ticks[i].draws) << "tick " << i;
}

} // namespace
