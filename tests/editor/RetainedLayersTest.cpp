// Effect layers drawn from the retained texture give the very pixels of
// drawing them directly, frame after frame, whatever changes between frames.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/engine/Director.h"
#include "platform/gl/Framebuffer.h"
#include "tests/editor/CanvasTestSupport.h"

namespace {

class RetainedLayersTest : public CanvasTest {
protected:
    struct Step {
        const char* what;
        std::function<void()> change;
    };

    // A layer of squares that add light, one normal square when `over`.
    void recipe(int effectID, engine::Color3B colour, bool over = false) {
        catalogue_->recipes[effectID] = [=](TZEffectLayer& layer) {
            for (int i = 0; i < 3; ++i) {
                engine::SpritePtr s = square(colour, 30 + 10 * i, {-40.0 + 25 * i, -20.0 + 12 * i});
                s->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
                s->setOpacity(uint8_t(50 + 30 * i));
                layer.addChild(s);
            }
            if (over) {
                engine::SpritePtr s = square({250, 250, 250}, 40, {0, 0});
                s->setOpacity(128);
                layer.addChild(s);
            }
        };
    }
    void place(int slot, int effectID) {
        canvas_->setCurrentEffectLayerID(slot);
        canvas_->replaceCurrentEffect(effectID);
    }
    std::vector<unsigned char> frame() {
        step(1.0f / 60);
        return gl::Framebuffer::readPixels(0, 0, screen_->width(), screen_->height());
    }
    // Runs the steps on a fresh canvas, one frame after each, with or
    // without retention; the frames and what the cache did.
    std::vector<std::vector<unsigned char>> run(const std::vector<Step>& steps, bool retain,
                                                std::vector<engine::AdditiveLayerCache::Stats>* stats = nullptr) {
        useDevice(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 160, 240, 2), 2.0f);
        canvas_->setRetainsEffectLayers(retain);
        engine::Director::sharedDirector().setClearColor(0, 0, 0, 1);
        canvas_->hideLoadingScreen();
        canvas_->hideStartupOverlay();
        gfx::Image photo = solidImage(150, 100, 90, 60, 40, 255);
        install(photo);
        std::vector<std::vector<unsigned char>> frames;
        for (const Step& s : steps) {
            s.change();
            frames.push_back(frame());
            if (stats) stats->push_back(canvas_->effectCache().lastStats());
        }
        engine::Director::sharedDirector().setClearColor(0, 0, 0, 1);
        return frames;
    }
};

TEST_F(RetainedLayersTest, FramesEqualDirectDrawingThroughEveryChange) {
    recipe(1, {255, 40, 10});
    recipe(2, {20, 200, 60});
    recipe(3, {40, 60, 255});
    recipe(4, {200, 200, 40}, true);
    auto nothing = [] {};
    auto moveElement = [this](int slot, Point by) {
        engine::Node* first = canvas_->effectLayer(slot)->children().front().get();
        first->setPosition(first->position() + by);
    };
    const std::vector<Step> steps = {
        {"photo only", nothing},
        {"three layers", [this] { place(1000, 1), place(1001, 2), place(1002, 3); }},
        {"still", nothing},
        {"still, retained", nothing},
        {"drag one element", [&] { moveElement(1001, {5, 3}); }},
        {"drag on", [&] { moveElement(1001, {5, 3}); }},
        {"drag ends", nothing},
        {"joined again", nothing},
        {"hide one", [this] { canvas_->setEffectVisible(1000, false); }},
        {"hidden, still", nothing},
        {"show again", [this] { canvas_->setEffectVisible(1000, true); }},
        {"shown, still", nothing},
        {"a layer that paints over", [this] { place(1003, 4); }},
        {"painted, still", nothing},
        {"painted, retained", nothing},
        {"over layer to the back", [this] { canvas_->sendToBack(1003); }},
        {"back, still", nothing},
        {"back, retained", nothing},
        {"drag in front of the layer that paints over", [&] { moveElement(1001, {4, -2}); }},
        {"drag on in front", [&] { moveElement(1001, {4, -2}); }},
        {"over layer to the front", [this] { canvas_->bringToFront(1003); }},
        {"front, still", nothing},
        {"drag behind the layer that paints over", [&] { moveElement(1001, {-3, 2}); }},
        {"drag on behind", [&] { moveElement(1001, {-3, 2}); }},
        {"drag the layer that paints over", [&] { moveElement(1003, {2, 2}); }},
        {"tint a layer", [this] { canvas_->effectLayer(1002)->children().front()->setVisible(false); }},
        {"tinted, still", nothing},
        {"delete one", [this] { canvas_->deleteEffect(1001); }},
        {"deleted, still", nothing},
        {"zoom", [this] { canvas_->canvasLayer()->setScale(1.5f); }},
        {"zoomed, still", nothing},
        {"zoomed, retained", nothing},
        {"another clear colour", [] { engine::Director::sharedDirector().setClearColor(0.2f, 0.1f, 0.3f, 1); }},
        {"another clear colour, still", nothing},
    };
    std::vector<engine::AdditiveLayerCache::Stats> stats;
    const auto retained = run(steps, true, &stats);
    const auto direct = run(steps, false);
    ASSERT_EQ(retained.size(), direct.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_TRUE(retained[i] == direct[i]) << steps[i].what;
    // The layers show.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_FALSE(direct[i] == direct[0]) << steps[i].what;

    // A still frame is the base picture alone: the photo and the three layers.
    EXPECT_EQ(stats[3].based, 4);
    EXPECT_EQ(stats[3].drawn, 0);
    EXPECT_EQ(stats[3].retained, 0);
    EXPECT_FALSE(stats[3].rebased);
    // While one layer is dragged: the photo and the layer behind it from the
    // base, the dragged one drawn, the one in front from the retained sum.
    EXPECT_EQ(stats[5].based, 2);
    EXPECT_EQ(stats[5].drawn, 1);
    EXPECT_EQ(stats[5].retained, 1);
    EXPECT_FALSE(stats[5].rebased);
    EXPECT_EQ(stats[7].based, 4);
    EXPECT_EQ(stats[9].based, 3);
    // A layer that paints over joins the base like any other once still.
    EXPECT_EQ(stats[14].based, 5);
    EXPECT_EQ(stats[14].drawn, 0);
    EXPECT_EQ(stats[17].based, 5);
    // Dragged in front of it: all behind from the base.
    EXPECT_EQ(stats[19].based, 3);
    EXPECT_EQ(stats[19].drawn, 1);
    EXPECT_EQ(stats[19].retained, 1);
    // Dragged behind it: the layers in front are drawn in their order.
    EXPECT_EQ(stats[23].based, 2);
    EXPECT_EQ(stats[23].drawn, 3);
    EXPECT_EQ(stats[23].retained, 0);
    // A new clear colour shows through: the base is drawn anew.
    EXPECT_TRUE(stats[32].rebased);
    EXPECT_EQ(stats[33].based, 4);
}

TEST_F(RetainedLayersTest, TheFinalRenderIsUnchangedByRetention) {
    recipe(1, {255, 40, 10});
    recipe(2, {20, 200, 60});
    std::vector<gfx::ImageRef> pictures;
    for (bool retain : {true, false}) {
        useDevice(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 160, 240, 2), 2.0f);
        canvas_->setRetainsEffectLayers(retain);
        install(solidImage(150, 100, 90, 60, 40, 255));
        place(1000, 1);
        place(1001, 2);
        frame();
        frame();
        frame();
        pictures.push_back(canvas_->renderFlare());
        ASSERT_NE(pictures.back(), nullptr);
        // The frame after the render still draws every layer.
        EXPECT_EQ(frame(), frame());
    }
    ASSERT_EQ(pictures[0]->byteCount(), pictures[1]->byteCount());
    EXPECT_EQ(0, std::memcmp(pictures[0]->data(), pictures[1]->data(), pictures[0]->byteCount()));
}

} // namespace
