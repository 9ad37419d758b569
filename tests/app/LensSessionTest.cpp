// A colour filter, a lens texture and an edited effect survive the session:
// the restored editor renders the same picture it rendered when left.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/HeadlessLaunch.h"
#include "editor/MainLayer.h"
#include "library/QLNVersionTracking.h"
#include "library/SessionManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/ManualRunLoopScope.h"
#include "tests/support/TempHome.h"

namespace {

constexpr int kEffect = 6001;

class LensSessionTest : public testing::Test {
protected:
    // The session, the user defaults and the version tracking are reached through static calls, so
    // they would outlive this test and leak into the next one. TearDown runs before the fixture's
    // members are destroyed, so the resets still happen while the temporary home exists.
    void TearDown() override {
        SessionManager::resetCurrentSession();
        foundation::UserDefaults::resetStandardUserDefaults();
        QLNVersionTracking::reset();
    }
    static gfx::Image photo() {
        gfx::Image img(320, 240);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                uint8_t* p = img.pixel(x, y);
                // Red grows with x, green grows and blue falls with y, so a shifted or mirrored
                // photo would differ from this one. No value wraps in a byte: at x 319 red is 199,
                // and at y 239 green is 179 and blue 71.
                p[0] = uint8_t(40 + x / 2), p[1] = uint8_t(60 + y / 2), p[2] = uint8_t(150 - y / 3), p[3] = 255;
            }
        return img;
    }
    // Copies height times stride bytes, so any padding at the row ends is compared too. A null
    // picture gives an empty vector, which the test rejects before it compares anything.
    static std::vector<uint8_t> pixels(const gfx::ImageRef& picture) {
        if (!picture) return {};
        return {picture->pixel(0, 0), picture->pixel(0, 0) + size_t(picture->height()) * picture->stride()};
    }
    testsupport::TempHome home_;
    testsupport::ManualRunLoopScope loop_;
};

TEST_F(LensSessionTest, ARestoredSessionRendersAsItWasLeft) {
    foundation::Log::Capture quiet;
    QLNVersionTracking::reset();
    QLNVersionTracking::track();
    std::string error;
    std::vector<uint8_t> before;
    {
        // This launch lives in an inner block so that it is destroyed before the second one
        // starts. Of the block's results only the bytes in `before` are kept in memory; the rest
        // has to come back from the stored session.
        auto launch = HeadlessLaunch::start(testsupport::phoneProfile(), error, HeadlessLaunch::Session::Stored);
        ASSERT_NE(launch, nullptr) << error;
        ASSERT_TRUE(launch->installLaunchPhoto());
        launch->hub().setMainImage(photo());
        MainLayer& canvas = launch->mainLayer();
        // The same seed is set again before the second launch installs its photo, so that random
        // choices made for the effect start from the same point both times.
        foundation::RandomSource::shared().seed(3);
        canvas.replaceCurrentEffect(kEffect);
        auto edit = canvas.getCurrentEffectProperties()->getCopy();
        edit->saturation = 0.4f;
        edit->brightness = 0.7f;
        canvas.updateCurrentEffect(edit);
        canvas.updateCurrentEffectPosition({30, -20});
        canvas.setLensFilter(9);
        // As the texture panel: choose, then mirror and fade.
        auto texture = canvas.getTextureProperties();
        texture->resetProperties();
        canvas.setLensTexture(5);
        // Takes over the opacity the canvas has after the texture was chosen, so the first update
        // does not pass on what resetProperties left there.
        texture->brightness = canvas.getTextureOpacity();
        canvas.updateTextureLayer(texture);
        texture->flipX = true;
        texture->brightness = 0.45f;
        canvas.updateTextureLayer(texture);
        // The state has to be gathered from the editor before synchronize, or the edits above
        // would be missing from what is stored.
        launch->hub().updateSessionState();
        launch->hub().session().synchronize();
        before = pixels(canvas.renderFlare());
    }
    ASSERT_FALSE(before.empty());

    auto launch = HeadlessLaunch::start(testsupport::phoneProfile(), error);
    ASSERT_NE(launch, nullptr) << error;
    foundation::RandomSource::shared().seed(3);
    ASSERT_TRUE(launch->installLaunchPhoto());
    MainLayer& canvas = launch->mainLayer();
    // Nothing has been chosen in this second launch, so the filter, the texture and the effect
    // checked from here on can only come from the restored session.
    EXPECT_EQ(canvas.currentFilterID(), 9);
    EXPECT_EQ(canvas.currentTextureID(), 5);
    EXPECT_TRUE(canvas.getTextureProperties()->flipX);
    EXPECT_FLOAT_EQ(canvas.getTextureOpacity(), 0.45f);
    ASSERT_NE(canvas.lensTexture()->lensTexture(), nullptr);
    // The mirroring is checked on the drawn node as well as in the properties: a negative
    // horizontal scale is what flips the picture.
    EXPECT_LT(canvas.lensTexture()->lensTexture()->scaleX(), 0.0f);
    const TZEffectLayerPtr layer = canvas.effectLayer(MainLayer::kFirstSlot);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->elementProperties()->effectID, kEffect);
    EXPECT_FLOAT_EQ(layer->elementProperties()->saturation, 0.4f);
    EXPECT_EQ(layer->elementProperties()->filterID, 9);
    const std::vector<uint8_t> after = pixels(canvas.renderFlare());
    // The loop below indexes both vectors with one counter, so unequal sizes have to stop the test
    // here.
    ASSERT_EQ(after.size(), before.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
    EXPECT_EQ(differing, 0u);
}

} // namespace
