/*
 * Checks the table of device models, the choice of a model and the current profile shared by the
 * process. Table tests look a model up with forModel and compare its fields. Selection tests first
 * put ORVANTA_DEVICE into a known state with DeviceEnv and then call select, so that argument,
 * environment and default compete under fixed conditions. Tests of the current profile install
 * others through Scoped objects, which bring the former one back when they end, so both kinds of
 * shared state are left as they were found.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/services/DeviceProfile.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TextShape.h"

using services::DeviceIdiom;
using services::DeviceOrientation;
using services::DeviceProfile;

namespace {

// Sets or clears $ORVANTA_DEVICE for one scope.
class DeviceEnv {
public:
    // A null value clears the variable, while an empty string sets it to empty; the selection test
    // has a row for each. The old value is copied into a string before the change, because setenv
    // and unsetenv may invalidate the pointer that getenv returned.
    explicit DeviceEnv(const char* value) {
        if (const char* p = std::getenv("ORVANTA_DEVICE")) saved_ = p;
        if (value) setenv("ORVANTA_DEVICE", value, 1);
        else unsetenv("ORVANTA_DEVICE");
    }
    // Brings back the exact former state: a variable that was absent is removed again, not left
    // behind as an empty one.
    ~DeviceEnv() {
        if (saved_) setenv("ORVANTA_DEVICE", saved_->c_str(), 1);
        else unsetenv("ORVANTA_DEVICE");
    }

private:
    // Without a value when the variable was not set on entry, which is a different state from
    // holding an empty string.
    std::optional<std::string> saved_;
};

} // namespace

// Sizes are portrait points, and the pixel size must be their product with the scale: iPhone10,5
// has 414 x 736 at scale 3, so its preferredModeSize has to be 1242 x 2208. For iPad2,1 the scale
// of 1 leaves 768 x 1024 unchanged.
TEST(DeviceProfile, KnownModelsHaveTheirScreens) {
    struct Case { const char* model; DeviceIdiom idiom; double w, h, scale, statusBar; };
    const Case cases[] = {
        {"iPhone8,4", DeviceIdiom::Phone, 320, 568, 2, 20},   // SE, first generation
        {"iPhone10,4", DeviceIdiom::Phone, 375, 667, 2, 20},  // 8
        {"iPhone10,5", DeviceIdiom::Phone, 414, 736, 3, 20},  // 8 Plus
        {"iPhone10,3", DeviceIdiom::Phone, 375, 812, 3, 44},  // X
        {"iPhone11,2", DeviceIdiom::Phone, 375, 812, 3, 44},  // XS
        {"iPhone11,8", DeviceIdiom::Phone, 414, 896, 2, 48},  // XR
        {"iPhone12,1", DeviceIdiom::Phone, 414, 896, 2, 48},  // 11
        {"iPhone12,5", DeviceIdiom::Phone, 414, 896, 3, 44},  // 11 Pro Max
        {"iPhone13,2", DeviceIdiom::Phone, 390, 844, 3, 47},  // 12
        {"iPhone14,7", DeviceIdiom::Phone, 390, 844, 3, 47},  // 14
        {"iPhone15,3", DeviceIdiom::Phone, 430, 932, 3, 54},  // 14 Pro Max
        {"iPhone4,1", DeviceIdiom::Phone, 320, 480, 2, 20},   // old short screen
        {"iPod7,1", DeviceIdiom::Phone, 320, 568, 2, 20},
        {"iPad2,1", DeviceIdiom::Pad, 768, 1024, 1, 20},
        {"iPad7,5", DeviceIdiom::Pad, 768, 1024, 2, 20},      // 6th generation
        {"iPad7,11", DeviceIdiom::Pad, 810, 1080, 2, 20},     // 7th generation
        {"iPad6,7", DeviceIdiom::Pad, 1024, 1366, 2, 20},     // Pro 12.9
        {"iPad8,1", DeviceIdiom::Pad, 834, 1194, 2, 24},      // Pro 11
        {"iPad14,1", DeviceIdiom::Pad, 744, 1133, 2, 24},     // mini, 6th generation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto p = DeviceProfile::forModel(c.model);
        // A missing model ends the whole test here, because the lines below dereference p.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->model, c.model);
        EXPECT_EQ(p->idiom, c.idiom);
        EXPECT_EQ(p->screenSize, Size(c.w, c.h));
        EXPECT_EQ(p->screenBounds(), Rect(0, 0, c.w, c.h));
        EXPECT_EQ(p->screenScale, c.scale);
        EXPECT_EQ(p->preferredModeSize, Size(c.w * c.scale, c.h * c.scale));
        EXPECT_EQ(p->statusBarHeight, c.statusBar);
        EXPECT_EQ(p->orientation, DeviceOrientation::Portrait);
    }
    // An unlisted number of a known family, a string of another kind and an empty one all give no
    // profile. forModel has no fallback; the default comes in through select.
    EXPECT_FALSE(DeviceProfile::forModel("iPhone99,1"));
    EXPECT_FALSE(DeviceProfile::forModel("x86_64"));
    EXPECT_FALSE(DeviceProfile::forModel(""));
}

TEST(DeviceProfile, TableIsConsistent) {
    // Every entry is a well-formed model string, listed once, portrait, with
    // the idiom its product line implies.
    std::set<std::string> seen;
    for (const std::string& m : DeviceProfile::knownModels()) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(testsupport::matchesShape(m, "iPhone9,9") || testsupport::matchesShape(m, "iPod9,9") ||
                    testsupport::matchesShape(m, "iPad9,9"));
        // The second member of the result tells whether the name was new, so a repeated model
        // fails here although the set would silently keep one copy.
        EXPECT_TRUE(seen.insert(m).second) << "listed twice";
        auto p = DeviceProfile::forModel(m);
        ASSERT_TRUE(p);
        // rfind with position 0 can match only at the start, which makes it a prefix test. Names
        // beginning with iPod therefore count as Phone, as in the iPod7,1 row above.
        EXPECT_EQ(p->idiom, m.rfind("iPad", 0) == 0 ? DeviceIdiom::Pad : DeviceIdiom::Phone);
        EXPECT_LT(p->screenSize.width, p->screenSize.height);
    }
    // Keeps the test from passing on an empty or badly shortened list, for which the loop would
    // check little or nothing.
    EXPECT_GT(seen.size(), 60u);
}

// A default-constructed profile has to agree with the table entry of kDefaultModel in size, scale,
// mode size and status bar height, so the two must be changed together. The literal name also pins
// which phone that is.
TEST(DeviceProfile, DefaultIsTheEightClassPhone) {
    DeviceProfile d;
    auto table = DeviceProfile::forModel(DeviceProfile::kDefaultModel);
    ASSERT_TRUE(table);
    EXPECT_EQ(d.model, "iPhone10,4");
    EXPECT_EQ(table->screenSize, d.screenSize);
    EXPECT_EQ(table->screenScale, d.screenScale);
    EXPECT_EQ(table->preferredModeSize, d.preferredModeSize);
    EXPECT_EQ(table->statusBarHeight, d.statusBarHeight);
}

// An empty ORVANTA_DEVICE counts as not set and leads to the default. With both sources given, the
// argument iPhone12,5 wins over iPad7,5 from the environment.
TEST(DeviceProfile, SelectTakesArgumentThenEnvironmentThenDefault) {
    struct Case { std::optional<std::string> argument; const char* env; const char* model; };
    const Case cases[] = {
        {std::nullopt, nullptr, "iPhone10,4"},
        {std::nullopt, "", "iPhone10,4"},
        {std::nullopt, "iPad7,5", "iPad7,5"},
        {std::string("iPhone12,5"), nullptr, "iPhone12,5"},
        {std::string("iPhone12,5"), "iPad7,5", "iPhone12,5"},
    };
    for (const Case& c : cases) {
        // Built anew for each row and undone at the end of the iteration, so neither the previous
        // row nor the caller's own environment shows through.
        DeviceEnv env(c.env);
        std::string error;
        auto p = DeviceProfile::select(c.argument, error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(p->model, c.model);
        EXPECT_TRUE(error.empty());
    }
}

// A wrong model is refused, not replaced by the next source: iPhone99,9 as the argument fails
// although the environment holds the known iPad7,5. An empty argument is refused as well, unlike
// an empty ORVANTA_DEVICE. The message must quote the value and name where it came from.
TEST(DeviceProfile, SelectRefusesUnknownModelsWithOneLine) {
    struct Case { std::optional<std::string> argument; const char* env; const char* fragment; };
    const Case cases[] = {
        {std::string("iPhone99,9"), "iPad7,5", "\"iPhone99,9\" (from --device)"},
        {std::string(""), nullptr, "\"\" (from --device)"},
        {std::nullopt, "x86_64", "\"x86_64\" (from ORVANTA_DEVICE)"},
    };
    for (const Case& c : cases) {
        DeviceEnv env(c.env);
        std::string error;
        EXPECT_FALSE(DeviceProfile::select(c.argument, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(DeviceProfile, CurrentIsInstalledTurnedAndRestored) {
    // Taken by value, so installing and turning other profiles below cannot alter it.
    const DeviceProfile before = DeviceProfile::current();
    {
        DeviceProfile::Scoped pad(testsupport::padProfile());
        EXPECT_EQ(DeviceProfile::current().model, "iPad7,5");
        EXPECT_EQ(DeviceProfile::current().idiom, DeviceIdiom::Pad);
        DeviceProfile::setCurrentOrientation(DeviceOrientation::LandscapeRight);
        EXPECT_EQ(DeviceProfile::current().orientation, DeviceOrientation::LandscapeRight);
        EXPECT_EQ(static_cast<int>(DeviceProfile::current().orientation), 4);
        {
            DeviceProfile::Scoped phone(testsupport::largePhoneProfile());
            EXPECT_EQ(DeviceProfile::current().screenScale, 3);
        }
        // The inner scope must put back the pad as it was when the phone went in, with the turn
        // made after its installation. A pad built afresh would be portrait and fail here.
        EXPECT_EQ(DeviceProfile::current().orientation, DeviceOrientation::LandscapeRight);
    }
    EXPECT_EQ(DeviceProfile::current().model, before.model);
    EXPECT_EQ(DeviceProfile::current().orientation, before.orientation);
}

// The two families leave gaps: Unknown, FaceUp and FaceDown belong to neither, so a false
// isPortrait does not mean landscape. The numbers 0 to 6 are fixed too, and reordering the enum
// fails here.
TEST(DeviceProfile, OrientationFamilies) {
    using O = DeviceOrientation;
    struct Case { O o; int value; bool portrait, landscape; };
    const Case cases[] = {
        {O::Unknown, 0, false, false},        {O::Portrait, 1, true, false},
        {O::PortraitUpsideDown, 2, true, false}, {O::LandscapeLeft, 3, false, true},
        {O::LandscapeRight, 4, false, true},  {O::FaceUp, 5, false, false},
        {O::FaceDown, 6, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.o), c.value);
        EXPECT_EQ(services::isPortrait(c.o), c.portrait) << c.value;
        EXPECT_EQ(services::isLandscape(c.o), c.landscape) << c.value;
    }
}
