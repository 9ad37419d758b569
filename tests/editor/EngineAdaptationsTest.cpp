// The program's engine rules: device class and layout factors through the
// high-resolution switch, portrait window and surface sizes on phones, the
// resolution search order per device class over a partial bundle.
#include <filesystem>

#include "editor/DeviceConfiguration.h"
#include "editor/DirectorAdaptations.h"
#include "editor/ResolutionLookup.h"
#include "platform/foundation/Log.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"

using services::DeviceIdiom;
using services::DeviceProfile;
using testsupport::makeProfile;

namespace {

// The resolution lookup is a shared object, so its settings would carry over from test to test. It
// is reset on both sides: before a test for a known start, and after it so that other fixtures in
// the same process find no leftovers.
class AdaptationsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResolutionLookup::shared().reset();
    }
    void TearDown() override {
        ResolutionLookup::shared().reset();
        EngineTest::TearDown();
    }
    engine::Director& director() { return engine::Director::sharedDirector(); }
};

// Works on its own copy of the profile. It lets the preferred mode differ from screen size times
// scale, as with 320 x 568 at scale 3, which would otherwise be 960 x 1704.
DeviceProfile withPreferredMode(DeviceProfile p, double w, double h) {
    p.preferredModeSize = {w, h};
    return p;
}

TEST_F(AdaptationsTest, HighResolutionSwitchSetsDeviceClassAndLayoutFactors) {
    struct Case {
        const char* what;
        DeviceProfile device;
        bool switched;
        long deviceClass;
        float pixelFactor, pointFactor;
    };
    // The pixel factor is 1.5 times the point factor. Class 7 gets the same pair whether the phone
    // is 414 or 375 points wide, so the factors follow the class and not the actual width.
    const float kPx = 1.940625f, kPt = 1.29375f;
    // The rows fix which property wins. A phone at scale 3 is class 7 even in a 640 x 1136 mode,
    // which at scale 2 gives 3. A device that gives no idiom is treated as a phone, while another
    // idiom gets -1 and still switches. At scale 1 the switch is refused, yet a class is still
    // reported: 0 for the phone and 4 for the iPad.
    const Case cases[] = {
        {"2x phone 414x896", makeProfile("iPhone11,8", DeviceIdiom::Phone, 414, 896, 2), true, 7, kPx, kPt},
        {"2x phone 375x667", makeProfile("iPhone10,4", DeviceIdiom::Phone, 375, 667, 2), true, 1, 1, 1},
        {"3x phone 414x736", makeProfile("iPhone10,5", DeviceIdiom::Phone, 414, 736, 3), true, 7, kPx, kPt},
        {"3x phone 375x812", makeProfile("iPhone10,3", DeviceIdiom::Phone, 375, 812, 3), true, 7, kPx, kPt},
        {"640x1136 mode", makeProfile("iPhone5,1", DeviceIdiom::Phone, 320, 568, 2), true, 3, 1, 1},
        {"640x1136 mode at 3x",
         withPreferredMode(makeProfile("x", DeviceIdiom::Phone, 320, 568, 3), 640, 1136), true, 7, kPx, kPt},
        {"no idiom answer, 2x", makeProfile("x", DeviceIdiom::Unspecified, 375, 667, 2), true, 1, 1, 1},
        {"2x iPad", makeProfile("iPad7,5", DeviceIdiom::Pad, 768, 1024, 2), true, 5, 1, 1},
        {"3x iPad", makeProfile("x", DeviceIdiom::Pad, 768, 1024, 3), true, 4, 1, 1},
        {"other idiom", makeProfile("x", DeviceIdiom::Other, 414, 896, 2), true, -1, 1, 1},
        {"1x phone", makeProfile("x", DeviceIdiom::Phone, 320, 480, 1), false, 0, 1, 1},
        {"1x iPad", makeProfile("iPad2,1", DeviceIdiom::Pad, 768, 1024, 1), false, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The class depends on the director's content scale, so a scale left over from the
        // previous row would change the result of this one.
        engine::Director::resetSharedDirector();
        DeviceProfile::Scoped device(c.device);
        foundation::Log::Capture log;
        EXPECT_EQ(DirectorAdaptations::enableHighResolution(true), c.switched);
        // A successful switch takes over the screen's scale; a refused one leaves 1, even though
        // true was asked for.
        EXPECT_FLOAT_EQ(director().contentScaleFactor(), c.switched ? float(c.device.screenScale) : 1.0f);
        EXPECT_EQ(director().contentPixelFactor(), c.pixelFactor);
        EXPECT_EQ(director().contentPointFactor(), c.pointFactor);
        EXPECT_EQ(DeviceConfiguration::deviceClass(), c.deviceClass);
        EXPECT_TRUE(log.contains("device = " + std::to_string(c.deviceClass)));
    }
}

TEST_F(AdaptationsTest, SwitchAndDeviceClassLogTheirLines) {
    DeviceProfile::Scoped device(makeProfile("iPhone11,8", DeviceIdiom::Phone, 414, 896, 2));
    {
        foundation::Log::Capture log;
        // The same phone reports 0 here and 7 after the switch, so code that needs the real class
        // must ask after switching.
        EXPECT_EQ(DeviceConfiguration::deviceClass(), 0);  // before the switch the content scale is 1
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"////////////////////////////// contentScale:1.000000",
                                                         "device = 0"}));
    }
    // The first capture has ended with its block, so this one holds just the lines of the switch.
    foundation::Log::Capture log;
    ASSERT_TRUE(DirectorAdaptations::enableHighResolution(true));
    // The search order and the layout factors each ask for the class.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{">>>>>>>>>>>>>>>>>>[[UIScreen mainScreen] scale] 2.000000",
                                                     "////////////////////////////// contentScale:2.000000",
                                                     "device = 7",
                                                     "////////////////////////////// contentScale:2.000000",
                                                     "device = 7"}));
}

TEST_F(AdaptationsTest, SwitchOffAtScaleOneChangesNothing) {
    DeviceProfile::Scoped device(testsupport::largePhoneProfile());
    foundation::Log::Capture log;
    // The call succeeds because scale 1 is already in force, although the screen's own scale is 3.
    // It does not ask for the device class, which would have logged a line, and it sets up no
    // search order.
    EXPECT_TRUE(DirectorAdaptations::enableHighResolution(false));
    EXPECT_FLOAT_EQ(director().contentScaleFactor(), 1.0f);
    EXPECT_EQ(director().contentPixelFactor(), 1.0f);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(engine::FileUtils::sharedFileUtils().searchResolutionsOrder().empty());
}

TEST_F(AdaptationsTest, WindowIsPortraitOnPhonesOnly) {
    struct Case {
        const char* what;
        DeviceProfile device;
        // Surface pixels are divided by content scale 2 and then turned if needed: 1334 x 750
        // becomes 667 x 375 and, on a phone, 375 x 667. The last row has the same surface and
        // stays at 667 x 375.
        Size pixels;    // the surface the host reports
        Size expected;  // winSize at content scale 2
    };
    const Case cases[] = {
        {"phone, landscape surface", testsupport::phoneProfile(), {1334, 750}, {375, 667}},
        {"phone, portrait surface", testsupport::phoneProfile(), {750, 1334}, {375, 667}},
        {"no idiom answer", makeProfile("x", DeviceIdiom::Unspecified, 375, 667, 2), {1334, 750}, {375, 667}},
        {"iPad landscape", testsupport::padProfile(services::DeviceOrientation::LandscapeLeft), {2048, 1536},
         {1024, 768}},
        {"other idiom", makeProfile("x", DeviceIdiom::Other, 375, 667, 2), {1334, 750}, {667, 375}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::resetSharedDirector();
        DeviceProfile::Scoped device(c.device);
        // The rule belongs to the director it was installed on, so each fresh director needs it
        // again.
        DirectorAdaptations::install();
        director().setContentScaleFactor(2);
        director().setViewSizeInPixels(c.pixels);
        EXPECT_EQ(director().winSize(), c.expected);
        EXPECT_EQ(director().winSizeInPixels(), c.pixels);  // the surface itself is left as it is
    }
    // Sides equal in single precision stay as they are.
    DeviceProfile::Scoped phone(testsupport::phoneProfile());
    // Near 100 neighbouring float values lie about 0.0000076 apart, so 100.000001 rounds to 100
    // and the sides count as equal. A width of 100.01 stays larger than the height and is swapped.
    EXPECT_EQ(DirectorAdaptations::portraitWindowSize({100.000001, 100}), Size(100.000001, 100));
    EXPECT_EQ(DirectorAdaptations::portraitWindowSize({100.01, 100}), Size(100, 100.01));
}

TEST_F(AdaptationsTest, HostsGetAPortraitSurfaceOnPhones) {
    engine::Director::resetSharedDirector();
    {
        DeviceProfile::Scoped phone(testsupport::phoneProfile());
        // Without the installed rule the host gets its own size back, which shows that the turn
        // below comes from the rule and not from the director.
        EXPECT_EQ(director().surfaceSizeInPixels({1334, 750}), Size(1334, 750));  // nothing installed
        DirectorAdaptations::install();
        EXPECT_EQ(director().surfaceSizeInPixels({1334, 750}), Size(750, 1334));
        EXPECT_EQ(director().surfaceSizeInPixels({750, 1334}), Size(750, 1334));
    }
    DeviceProfile::Scoped pad(testsupport::padProfile());
    // The installed rule asks for the current device at each call: the same director turned the
    // size for the phone and leaves it alone for the iPad.
    EXPECT_EQ(director().surfaceSizeInPixels({2048, 1536}), Size(2048, 1536));
    EXPECT_TRUE(DirectorAdaptations::prefersHomeIndicatorAutoHidden());
}

// Resolution search order over a bundle that holds only some variants.
class SearchOrderTest : public AdaptationsTest {
protected:
    // One byte per file is enough, since these tests look names up and decode no picture. Each
    // name has different variants, so the suffix found tells which entry of the search order
    // matched.
    void SetUp() override {
        AdaptationsTest::SetUp();
        for (const char* f : {"glow.png", "glow-hd.png", "tall.png", "tall-wide.png", "pad.png", "pad-ipad.png",
                              "pad-ipadhd.png", "plain.png"})
            writeFile(bundle.file(f), {1});
        engine::FileUtils::sharedFileUtils().setSearchPaths({bundle.path()});
    }
    std::string found(const std::string& name) {
        // An empty suffix means that the plain file was found, and no value means that no file was
        // found; the marker keeps the two apart in a comparison.
        auto suffix = engine::FileUtils::sharedFileUtils().resolutionSuffixForFilename(name);
        return suffix ? *suffix : "<none>";
    }
    testsupport::TempDir bundle;
};

// Each row follows a name through the order for its device. A phone at scale 3 tries -widehd, -hd
// and -wide, so glow stops at -hd and tall at -wide. An iPad at scale 3 takes -ipad although the
// -ipadhd file exists. Phone resources come after the iPad's own: with them on, glow gives -hd
// while pad keeps its iPad variant.
TEST_F(SearchOrderTest, VariantsFoundPerDeviceClass) {
    struct Case {
        const char* what;
        DeviceProfile device;
        bool phoneResourcesOnPad;
        const char *glow, *tall, *pad;  // suffix found for each name
    };
    const Case cases[] = {
        {"1x phone", makeProfile("x", DeviceIdiom::Phone, 320, 480, 1), false, "", "", ""},
        {"retina phone", testsupport::phoneProfile(), false, "-hd", "", ""},
        {"640x1136 phone", makeProfile("iPhone5,1", DeviceIdiom::Phone, 320, 568, 2), false, "-hd", "-wide", ""},
        {"3x phone", testsupport::largePhoneProfile(), false, "-hd", "-wide", ""},
        {"retina iPad", testsupport::padProfile(), false, "", "", "-ipadhd"},
        {"retina iPad, phone resources", testsupport::padProfile(), true, "-hd", "", "-ipadhd"},
        {"3x iPad", makeProfile("x", DeviceIdiom::Pad, 768, 1024, 3), false, "", "", "-ipad"},
        {"3x iPad, phone resources", makeProfile("x", DeviceIdiom::Pad, 768, 1024, 3), true, "-hd", "", "-ipad"},
        {"other idiom", makeProfile("x", DeviceIdiom::Other, 768, 1024, 2), true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::resetSharedDirector();
        ResolutionLookup::shared().reset();
        DeviceProfile::Scoped device(c.device);
        foundation::Log::Capture quiet;
        ResolutionLookup::shared().setEnablePhoneResourcesOnPad(c.phoneResourcesOnPad);
        DirectorAdaptations::enableHighResolution(true);
        EXPECT_EQ(found("glow.png"), c.glow);
        EXPECT_EQ(found("tall.png"), c.tall);
        EXPECT_EQ(found("pad.png"), c.pad);
        // The plain file is the last resort for every device class, including those with no
        // variants at all.
        EXPECT_EQ(found("plain.png"), "");
        EXPECT_EQ(found("missing.png"), "<none>");
    }
}

TEST_F(SearchOrderTest, SettingsMadeAfterTheSwitchApplyAtTheNextLookup) {
    auto& lookup = ResolutionLookup::shared();
    foundation::Log::Capture quiet;
    {
        // Start-up order: the switch first, then the lookup's settings.
        DeviceProfile::Scoped pad(testsupport::padProfile());
        lookup.setEnablePhoneResourcesOnPad(true);
        ASSERT_TRUE(DirectorAdaptations::enableHighResolution(true));
        EXPECT_EQ(found("glow.png"), "-hd");
        lookup.setSuffix(ResolutionVariant::RetinaPhone, "-hd");
        lookup.setEnablePhoneResourcesOnPad(false);
        // No second switch is needed: the lookup applies the new settings when the next name is
        // asked for, and glow, which has no iPad variant, falls back to the plain file.
        EXPECT_EQ(found("glow.png"), "");
        EXPECT_EQ(engine::FileUtils::sharedFileUtils().searchResolutionsOrder(),
                  (std::vector<std::string>{"-ipadhd", "-ipad"}));
    }
    engine::Director::resetSharedDirector();
    lookup.reset();
    DeviceProfile::Scoped phone(testsupport::largePhoneProfile());
    ASSERT_TRUE(DirectorAdaptations::enableHighResolution(true));
    EXPECT_EQ(engine::FileUtils::sharedFileUtils().searchResolutionsOrder(),
              (std::vector<std::string>{"-widehd", "-hd", "-wide"}));
    lookup.setSuffix(ResolutionVariant::RetinaPhone, "-2x");
    // The order now holds -2x in place of -hd. The bundle has no glow file with that suffix, so
    // glow-hd.png is no longer found and the plain one is used.
    EXPECT_EQ(found("glow.png"), "");
    // An empty suffix is the plain name: the variants after it are never reached.
    lookup.setSuffix(ResolutionVariant::RetinaPhone, "");
    // The bundle does hold tall-wide.png, but the empty suffix comes before -wide and already
    // matches tall.png.
    EXPECT_EQ(found("tall.png"), "");
}

} // namespace
