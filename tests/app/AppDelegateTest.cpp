// The hub's photo installation (tier edge, turned rule, fit scale, upright
// and opaque result), its default font, and its installation as the
// canvas's hub.
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/editor/CanvasTestSupport.h"

using testsupport::pixelNear;

namespace {

// Photos go in through the hub's restoreMainImage and are checked at the far end, on the canvas's
// sprite, its texture and the picture renderFlare returns. The fixture joins the inherited hub_
// and canvas_ for the length of a test. The tier is set before each install because it decides the
// output size. The font and registration tests need no canvas: they build their own AppDelegate,
// and Locale controls the environment the language is read from.
class AppDelegateTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        hub_.setMainLayer(canvas_);
    }
    void TearDown() override {
        // Undoes SetUp in reverse, so the hub lets go of the canvas before the base teardown runs.
        hub_.setMainLayer(nullptr);
        CanvasTest::TearDown();
    }
};

// The longer shown side is scaled to the tier edge (1024, 2048, 3072, 4096 for tiers 0 to 3), up
// as well as down: 800 x 600 at tier 3 grows to 4096 x 3072.
TEST_F(AppDelegateTest, InstallResizesToTheTierEdgeWithItsFitScale) {
    struct Case {
        int w, h, orientation, tier;
        double outW, outH;
        bool turned;
    };
    // View size 144 x 216 (window 160 x 240 x 0.9).
    const Case cases[] = {
        {3000, 4000, gfx::OrientationUp, 1, 1536, 2048, true},
        {800, 600, gfx::OrientationUp, 3, 4096, 3072, false},
        {400, 300, gfx::OrientationRight, 0, 768, 1024, true},     // shown 300 x 400
        {300, 400, gfx::OrientationLeftMirrored, 2, 3072, 2304, false},  // shown 400 x 300
        {300, 400, gfx::OrientationUpMirrored, 7, 768, 1024, false},     // other tiers: 1024
    };
    for (const Case& c : cases) {
        hub_.setResolutionSupported(c.tier);
        gfx::Image photo = solidImage(c.w, c.h, 200, 10, 10, 255);
        photo.setOrientation(c.orientation);
        // Set beforehand so that the false expected below shows the install cleared it.
        hub_.setSaveHiRes(true);
        hub_.restoreMainImage(photo);
        TZImagePtr sprite = canvas_->mainImage();
        ASSERT_NE(sprite, nullptr);
        EXPECT_FALSE(sprite->sampleImage());
        EXPECT_FALSE(hub_.saveHiRes());
        EXPECT_EQ(sprite->outputSize(), (Size{c.outW, c.outH})) << c.w << "x" << c.h;
        EXPECT_EQ(sprite->originalSize(), (Size{c.outW, c.outH}));
        EXPECT_EQ(sprite->texture()->pixelsWide(), int(c.outW));
        EXPECT_EQ(sprite->texture()->pixelsHigh(), int(c.outH));
        const float W = float(c.outW), H = float(c.outH);
        // A turned photo has its height fitted to the view's width. The first row gives min(144 /
        // 2048, 190.08 / 1536) = 0.0703. In the last row 190.08 / 1024 = 0.1856 is below 144 / 768
        // = 0.1875, the one row where the 0.88 share of the view height decides.
        const float s = c.turned ? std::min(144.0f / H, 0.88f * 216.0f / W) : std::min(144.0f / W, 0.88f * 216.0f / H);
        EXPECT_FLOAT_EQ(sprite->initialScale(), s) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(sprite->fullSizeScale(), s);
        EXPECT_EQ(canvas_->currentEffectLayerID(), 1000);
    }
}

TEST_F(AppDelegateTest, TurnedRule) {
    struct Case {
        int orientation;
        double w, h;
        bool turned;
    };
    // Squares separate the orientations: 300 x 300 is not turned for Up but is for Left. The
    // mirrored rows stay unturned, even the portrait one.
    const Case cases[] = {
        {gfx::OrientationUp, 300, 400, true},     {gfx::OrientationUp, 400, 300, false},
        {gfx::OrientationUp, 300, 300, false},    {gfx::OrientationDown, 300, 400, true},
        {gfx::OrientationLeft, 300, 300, true},   {gfx::OrientationRight, 300, 400, true},
        {gfx::OrientationRight, 400, 300, false}, {gfx::OrientationLeftMirrored, 300, 300, false},
        {gfx::OrientationUpMirrored, 300, 400, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::countsAsTurned(c.orientation, c.w, c.h), c.turned)
            << c.orientation << " " << c.w << "x" << c.h;
}

TEST_F(AppDelegateTest, InstalledPhotoIsUprightAndOpaque) {
    hub_.setResolutionSupported(0);
    // Stored 16 x 8: two rows red, two blue, four transparent. Shown turned a
    // quarter clockwise (8 x 16): the red rows become the right columns.
    gfx::Image photo = solidImage(16, 8, 0, 0, 255, 255);
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 2; ++y) photo.pixel(x, y)[0] = 255, photo.pixel(x, y)[2] = 0;
        // Alpha alone goes to zero and the blue value stays, so a result that merely forced alpha
        // to 255 would show blue here and fail.
        for (int y = 4; y < 8; ++y) photo.pixel(x, y)[3] = 0;
    }
    photo.setOrientation(gfx::OrientationRight);
    hub_.restoreMainImage(photo);
    TZImagePtr sprite = canvas_->mainImage();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->outputSize(), (Size{512, 1024}));
    gfx::ImageRef picture = canvas_->renderFlare();
    ASSERT_NE(picture, nullptr);
    // 8 x 16 grows 64 times, and stored row y becomes shown column 7 - y. The samples sit at the
    // centres of columns 7, 4 and 1, away from the colour edges that resampling blends.
    EXPECT_TRUE(pixelNear(*picture, 480, 500, {255, 0, 0, 255}, 6));
    EXPECT_TRUE(pixelNear(*picture, 288, 500, {0, 0, 255, 255}, 6));
    EXPECT_TRUE(pixelNear(*picture, 96, 500, {0, 0, 0, 255}, 6));  // transparent drawn over black
}

// A photo already of the tier's size: opaque, it shows as it is; with
// transparent parts it is still drawn over black.
TEST_F(AppDelegateTest, PhotoOfTheTierSizeKeepsItsColourAndLosesItsAlpha) {
    hub_.setResolutionSupported(0);
    for (bool translucent : {false, true}) {
        gfx::Image photo = solidImage(1024, 512, 200, 100, 50, 255);
        if (translucent)
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; ++x) photo.pixel(x, y)[3] = 0;
        hub_.restoreMainImage(photo);
        TZImagePtr sprite = canvas_->mainImage();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->outputSize(), (Size{1024, 512}));
        gfx::ImageRef picture = canvas_->renderFlare();
        ASSERT_NE(picture, nullptr);
        // No resizing is needed at this size, so the tolerance is 0. x = 800 lies in the half that
        // stays opaque, x = 200 in the half made transparent.
        EXPECT_TRUE(pixelNear(*picture, 800, 256, {200, 100, 50, 255}, 0)) << translucent;
        const testsupport::RGBA left = translucent ? testsupport::RGBA{0, 0, 0, 255} : testsupport::RGBA{200, 100, 50, 255};
        EXPECT_TRUE(pixelNear(*picture, 200, 256, left, 0)) << translucent;
    }
}

// Sets the locale variables for the life of the object.
class Locale {
public:
    // Null leaves a variable unset. LC_MESSAGES is cleared in every case, so a value from the
    // machine running the tests cannot affect the result.
    Locale(const char* language, const char* lcAll, const char* lang) {
        set("LANGUAGE", language);
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", nullptr);
        set("LANG", lang);
    }
    ~Locale() {
        for (auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copied to a string before the change, because setenv may invalidate the pointer getenv
        // returned.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(AppDelegateFont, FirstPreferredLanguageChoosesTheFont) {
    struct Case {
        const char *language, *lcAll, *lang;
        const char *tag, *font;
    };
    // LANGUAGE wins over LANG, and its first entry counts. The font goes by the whole tag: "ko"
    // gets AppleGothic, while "ko_KR.UTF-8" becomes "ko-KR" and gets Avenir Light. "C" and no
    // setting at all both give "en".
    const Case cases[] = {
        {"ja:en_US", nullptr, "en_US.UTF-8", "ja", "AppleGothic"},
        {nullptr, "zh_CN.UTF-8", nullptr, "zh-Hans", "AppleGothic"},
        {nullptr, nullptr, "zh_TW.UTF-8", "zh-Hant", "AppleGothic"},
        {nullptr, nullptr, "zh_HK.UTF-8", "zh-HK", "Avenir Light"},
        {"ko", nullptr, nullptr, "ko", "AppleGothic"},
        {nullptr, nullptr, "ko_KR.UTF-8", "ko-KR", "Avenir Light"},
        {nullptr, nullptr, "th_TH@latin", "th-TH", "Avenir Light"},
        {"id", nullptr, nullptr, "id", "AppleGothic"},
        {nullptr, nullptr, "C", "en", "Avenir Light"},
        {nullptr, nullptr, nullptr, "en", "Avenir Light"},
    };
    // One hub serves all the rows and is built before any Locale, so a font fixed at construction
    // would fail.
    AppDelegate hub;
    for (const Case& c : cases) {
        Locale locale(c.language, c.lcAll, c.lang);
        EXPECT_EQ(AppDelegate::getLanguage(), c.tag);
        EXPECT_EQ(hub.getDefaultFont(), c.font) << c.tag;
    }
}

TEST(AppDelegateInstall, TheInstalledHubIsTheCanvasHubUntilItGoes) {
    AppDelegate other;
    {
        AppDelegate hub;
        AppDelegate::install(&hub);
        EXPECT_EQ(AppDelegate::get(), &hub);
        EXPECT_EQ(CanvasHub::current(), &hub);
        AppDelegate::install(&other);
        EXPECT_EQ(CanvasHub::current(), &other);
        // Put back so that the hub is destroyed while installed; its going must clear both
        // pointers, not leave them dangling.
        AppDelegate::install(&hub);
    }
    EXPECT_EQ(AppDelegate::get(), nullptr);
    EXPECT_EQ(CanvasHub::current(), nullptr);
    EXPECT_FALSE(TZEffectLayer::effectCatalogue());
    AppDelegate::install(&other);
    AppDelegate::install(nullptr);
    EXPECT_EQ(CanvasHub::current(), nullptr);
}

} // namespace
