/*
 * Checks what the hardware queries answer for a range of device profiles: resolution tier, screen
 * shape, readable model name and full-resolution support. Most tests walk a table; each row
 * installs a scoped profile, asks a UIDeviceHardware object, and drops the profile before the next
 * row. The queries take no arguments, so the profile in force is their input and has to be
 * installed before they are called. The tier names and the OpenGL ES 2 check need no profile of
 * their own.
 */
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include "app/UIDeviceHardware.h"
#include "platform/services/DeviceProfile.h"
#include "tests/support/DeviceProfiles.h"

using services::DeviceIdiom;
using services::DeviceOrientation;
using services::DeviceProfile;
using testsupport::makeProfile;

namespace {

// Changes only the model and keeps the phone's idiom and screen, even for iPad names, so the tests
// that use it show what follows from the model string alone.
DeviceProfile withModel(const std::string& model) {
    DeviceProfile p = testsupport::phoneProfile();
    p.model = model;
    return p;
}

} // namespace

TEST(UIDeviceHardware, PlatformIsTheProfileModel) {
    DeviceProfile::Scoped pad(testsupport::padProfile());
    EXPECT_EQ(UIDeviceHardware().platform(), "iPad7,5");
}

// The rules are tried in order and the first match decides, which matters because they match on
// parts of names. "iPhone10,6" contains "iPhone1" just as "iPhone1,2" does, yet gets tier 3
// because rule 4 comes before rule 6. Moving a rule changes the answers for such names.
TEST(UIDeviceHardware, TierTable) {
    struct Case { const char* model; int tier; };
    const Case cases[] = {
        // rule 1: simulators, by exact name only
        {"i386", 2}, {"x86_64", 2}, {"arm64", 1}, {"x86_64h", 1},
        // rule 2 before rules 3 and 6
        {"iPad5,3", 3}, {"iPad7,5", 3}, {"iPad11,3", 3}, {"iPad13,4", 3}, {"iPad20,1", 3},
        {"iPod5,1", 3}, {"iPod7,1", 3}, {"iPod9,1", 3},
        // rule 3
        {"iPad2,5", 2}, {"iPad3,4", 2}, {"iPad4,1", 2},
        {"iPad21,1", 2},  // not in rule 2's list, but contains "iPad2"
        // rule 4 before rule 6
        {"iPhone7,2", 3}, {"iPhone10,6", 3}, {"iPhone12,1", 3}, {"iPhone16,2", 3}, {"iPhone20,1", 3},
        // rule 5
        {"iPhone5,2", 2}, {"iPhone6,1", 2},
        // rule 6
        {"iPhone1,2", 0}, {"iPhone2,1", 0}, {"iPod1,1", 0}, {"iPod2,1", 0}, {"iPod3,1", 0}, {"iPad1,1", 0},
        {"iPhone21,1", 0},  // past rule 4's list, contains "iPhone2"
        // rule 7
        {"iPhone3,1", 1}, {"iPhone4,1", 1}, {"iPod4,1", 1}, {"AppleTV5,3", 1}, {"", 1},
    };
    for (const Case& c : cases) {
        DeviceProfile::Scoped device(withModel(c.model));
        EXPECT_EQ(UIDeviceHardware().resolutionSupported(), c.tier) << c.model;
    }
}

TEST(UIDeviceHardware, EdgeToEdgeAndOldShortScreen) {
    using I = DeviceIdiom;
    struct Case { I idiom; double w, h; DeviceOrientation o; bool edge, oldShort; };
    const auto P = DeviceOrientation::Portrait, L = DeviceOrientation::LandscapeLeft;
    const Case cases[] = {
        {I::Pad, 1024, 1366, P, false, false},  // ratio 1.33
        {I::Pad, 834, 1194, P, true, false},    // 1.43
        {I::Pad, 834, 1194, L, true, false},    // the ratio ignores the orientation
        {I::Pad, 700, 980, P, false, false},    // exactly 1.4
        {I::Pad, 768, 1024, P, false, false},
        {I::Pad, 400, 500, P, false, false},    // never an old phone screen on a pad
        {I::Other, 1080, 1920, P, true, false}, // any non-phone idiom: the pad rule
        {I::Phone, 375, 812, P, true, false},   // 2.17
        {I::Phone, 414, 736, P, false, false},
        {I::Phone, 320, 640, P, false, false},  // exactly 2.0
        {I::Phone, 320, 568, P, false, false},
        {I::Phone, 320, 480, P, false, true},
        {I::Unspecified, 320, 480, P, false, true},  // taken for a phone
        {I::Unspecified, 375, 812, P, true, false},
    };
    for (const Case& c : cases) {
        // The model stays the same in every row, pads included, so the differing answers can only
        // come from the idiom and the screen size.
        DeviceProfile p = makeProfile("iPhone10,4", c.idiom, c.w, c.h, 2);
        p.orientation = c.o;
        DeviceProfile::Scoped device(p);
        UIDeviceHardware hw;
        EXPECT_EQ(hw.isEdgetoEdge(), c.edge) << c.w << "x" << c.h << " idiom " << static_cast<int>(c.idiom);
        EXPECT_EQ(hw.oldiPhoneScreen(), c.oldShort) << c.w << "x" << c.h << " idiom " << static_cast<int>(c.idiom);
    }
}

// Pins the tier and screen shape of the shared profiles, so a change to one of them shows up here.
// Only the large phone is edge to edge.
TEST(UIDeviceHardware, FixtureProfiles) {
    struct Case { DeviceProfile profile; int tier; bool edge; };
    const Case cases[] = {
        {testsupport::phoneProfile(), 3, false},
        {testsupport::largePhoneProfile(), 3, true},
        {testsupport::padProfile(), 3, false},
    };
    for (const Case& c : cases) {
        DeviceProfile::Scoped device(c.profile);
        UIDeviceHardware hw;
        EXPECT_EQ(hw.resolutionSupported(), c.tier) << c.profile.model;
        EXPECT_EQ(hw.isEdgetoEdge(), c.edge) << c.profile.model;
        EXPECT_FALSE(hw.oldiPhoneScreen()) << c.profile.model;
    }
}

// Numbers outside 0 to 3 give a null pointer, not an empty name, so a caller has to check before
// printing.
TEST(UIDeviceHardware, TierNames) {
    EXPECT_STREQ(UIDeviceHardware::resolutionName(0), "LOW_RESOLUTION");
    EXPECT_STREQ(UIDeviceHardware::resolutionName(1), "MEDIUM_RESOLUTION");
    EXPECT_STREQ(UIDeviceHardware::resolutionName(2), "HIGH_RESOLUTION");
    EXPECT_STREQ(UIDeviceHardware::resolutionName(3), "FULL_RESOLUTION");
    EXPECT_EQ(UIDeviceHardware::resolutionName(4), nullptr);
    EXPECT_EQ(UIDeviceHardware::resolutionName(-1), nullptr);
}

// A model without a readable name comes back unchanged, as "iPhone5,2" does. Full-resolution
// support does not follow the tier: "iPhone4,1" has it at tier 1, while "iPhone5,2" and "iPad3,4"
// lack it at tier 2.
TEST(UIDeviceHardware, UncalledNameAndFullResolutionQueries) {
    struct Case { const char* model; const char* name; bool fullRes; };
    const Case cases[] = {
        {"iPhone1,1", "iPhone 1G", false},   {"iPhone3,3", "Verizon iPhone 4", false},
        {"iPhone4,1", "iPhone 4S", true},    {"iPhone5,1", "iPhone5", true},
        {"iPhone5,2", "iPhone5,2", false},   {"iPod4,1", "iPod Touch 4G", false},
        {"iPad1,1", "iPad", false},          {"iPad2,4", "iPad2 CDMAS", false},
        {"iPad3,1", "iPad3 WiFi", true},     {"iPad3,3", "iPad3 CDMA", true},
        {"iPad3,4", "iPad3,4", false},       {"i386", "Simulator", false},
        {"x86_64", "Simulator", false},      {"iPhone10,4", "iPhone10,4", false},
    };
    for (const Case& c : cases) {
        DeviceProfile::Scoped device(withModel(c.model));
        UIDeviceHardware hw;
        EXPECT_EQ(hw.platformString(), c.name) << c.model;
        EXPECT_EQ(hw.supportsFullRes(), c.fullRes) << c.model;
    }
}

// The check may make a context of its own but has to leave the caller's current one in place, or
// later drawing would go to the wrong context. The comparison also holds if no context was current
// before.
TEST(UIDeviceHardware, CheckES2CreatesAndDropsAContext) {
    EGLContext before = eglGetCurrentContext();
    EXPECT_TRUE(UIDeviceHardware().checkES2());
    EXPECT_EQ(eglGetCurrentContext(), before);
}
