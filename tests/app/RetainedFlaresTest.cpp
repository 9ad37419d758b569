// Real lens flares on the editing canvas: frames drawn with the retained
// texture equal frames drawn directly, still and while a light moves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessLaunch.h"
#include "editor/MainLayer.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/Framebuffer.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"

namespace {

// Plays one fixed scene and returns eight frames: three still, three with a light moving, two
// still again. The list is empty if the launch or the framebuffer fails, with the reason left in
// `error`. Both calls must run the same steps from the same seed, so that `retain` is the only
// difference.
std::vector<std::vector<unsigned char>> frames(bool retain, std::string& error) {
    std::vector<std::vector<unsigned char>> out;
    foundation::Log::Capture quiet;
    auto launch = HeadlessLaunch::start(testsupport::phoneProfile(), error);
    if (!launch) return out;
    auto& director = engine::Director::sharedDirector();
    const Size px = director.winSizeInPixels();
    auto screen = gl::Framebuffer::create(int(px.width), int(px.height), &error);
    if (!screen) return out;
    // Bound before the first step, because the frames are drawn into and read back from the bound
    // framebuffer.
    screen->bind();
    launch->hub().setMainImage(solidImage(400, 300, 70, 80, 110, 255));
    MainLayer& canvas = launch->mainLayer();
    canvas.setRetainsEffectLayers(retain);
    foundation::RandomSource::shared().seed(7);
    const int ids[] = {6001, 6003, 6019};
    for (int i = 0; i < 3; ++i) {
        canvas.setCurrentEffectLayerID(MainLayer::kFirstSlot + i);
        canvas.replaceCurrentEffect(ids[i]);
        canvas.updateCurrentEffectPosition({-60.0 + 50 * i, 80.0 - 60 * i});
    }
    auto frame = [&] {
        director.step(1.0f / 60);
        out.push_back(gl::Framebuffer::readPixels(0, 0, screen->width(), screen->height()));
    };
    frame(), frame(), frame();
    for (int k = 0; k < 3; ++k) {
        // The loop above left the third slot current, so only effect 6019 moves, to (40, -20),
        // (47, -25) and (54, -30), while the other two stay put.
        canvas.updateCurrentEffectPosition({40.0 + 7 * k, -20.0 - 5 * k});
        frame();
    }
    frame(), frame();
    return out;
}

TEST(RetainedFlaresTest, FramesEqualDirectDrawing) {
    std::string error;
    const auto retained = frames(true, error);
    // Two empty lists would have equal sizes and pass without comparing a single frame.
    ASSERT_FALSE(retained.empty()) << error;
    const auto direct = frames(false, error);
    ASSERT_EQ(retained.size(), direct.size()) << error;
    for (size_t i = 0; i < retained.size(); ++i) EXPECT_TRUE(retained[i] == direct[i]) << "frame " << i;
}

} // namespace
