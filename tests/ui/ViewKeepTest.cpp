// The renderer's kept picture of a still screen, redrawing where it
// changed, and the quads left out under opaque fills.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/ui/UIFixture.h"

using namespace ui;
using testsupport::pixelNear;
using testsupport::readScreen;
using Road = ViewRenderer::Road;

namespace {

gfx::Image solid(int w, int h, Color c) {
    gfx::DrawingContext ctx(w, h, 1);
    ctx.setFillColor(c);
    ctx.fillRect({0, 0, double(w), double(h)});
    return ctx.makeImage();
}

class ViewKeep : public UIGLTest {
protected:
    void SetUp() override {
        UIGLTest::SetUp();
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({200, 0, 0, 255}));
        engine::Director::sharedDirector().runWithScene(scene);
        window_ = Window::create({0, 0, 64, 64});
    }
    gfx::Image drawFrame() {
        engine::Director::sharedDirector().step(1.0f / 60);
        renderer_.draw(*window_, {64, 64}, 1);
        return readScreen();
    }
    // Every pixel of a against b.
    static testing::AssertionResult samePicture(const gfx::Image& a, const gfx::Image& b) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t* p = a.data() + (size_t(y) * 64 + size_t(x)) * 4;
                auto r = pixelNear(b, x, y, {p[0], p[1], p[2], p[3]}, 2);
                if (!r) return r << " at " << x << "," << y;
            }
        return testing::AssertionSuccess();
    }
    std::shared_ptr<Window> window_;
    ViewRenderer renderer_;
};

} // namespace

// A screen over the scene: a translucent panel with rounded corners holding
// a label, a picture and a fill. Each change, made while the screen is
// shown from its kept picture, must look as the screen drawn afresh.
TEST_F(ViewKeep, AKeptScreenShowsEveryChangeAsDrawnAfresh) {
    auto panel = View::create({4, 4, 56, 56});
    panel->setBackgroundColor(Color{1, 1, 1, 0.8});
    panel->layer().setCornerRadius(6);
    auto label = Label::create({4, 4, 48, 20});
    label->setText("Ab");
    auto picture = std::make_shared<ImageView>(Rect{4, 30, 16, 16}, UIImage::imageWithImage(solid(16, 16, {0, 0, 1, 1})));
    auto fill = View::create({30, 30, 16, 16});
    fill->setBackgroundColor(Color{0, 0.6, 0, 1});
    panel->addSubview(label);
    panel->addSubview(picture);
    panel->addSubview(fill);
    window_->addSubview(panel);

    struct Change {
        const char* name;
        std::function<void()> apply;
        Road road;   // how the change goes out
    };
    const Change changes[] = {
        {"text", [&] { label->setText("Cd"); }, Road::Redrawn},
        {"moved", [&] { fill->setFrame({34, 30, 16, 16}); }, Road::Redrawn},
        {"hidden", [&] { fill->setHidden(true); }, Road::Direct},
        {"shown again", [&] { fill->setHidden(false); }, Road::Direct},
        {"alpha", [&] { picture->setAlpha(0.5); }, Road::Redrawn},
        // Freed and made again: the new texture may get the old one's name.
        {"picture of the same size", [&] { picture->setImage(UIImage::imageWithImage(solid(16, 16, {1, 1, 0, 1}))); },
         Road::Redrawn},
        {"panel colour", [&] { panel->setBackgroundColor(Color{0.2, 0.2, 0.2, 0.8}); }, Road::Direct},
    };
    gfx::Image first = drawFrame();
    EXPECT_EQ(renderer_.lastRoad(), Road::Direct);
    drawFrame();
    EXPECT_EQ(renderer_.lastRoad(), Road::Redrawn);   // the picture made
    EXPECT_TRUE(samePicture(first, drawFrame()));
    EXPECT_EQ(renderer_.lastRoad(), Road::Kept);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 2; ++i) drawFrame();
        ASSERT_EQ(renderer_.lastRoad(), Road::Kept);
        c.apply();
        gfx::Image shown = drawFrame();
        EXPECT_EQ(renderer_.lastRoad(), c.road);
        renderer_.releaseResources();
        gfx::Image afresh = drawFrame();
        EXPECT_EQ(renderer_.lastRoad(), Road::Direct);
        EXPECT_TRUE(samePicture(afresh, shown));
    }
}

TEST_F(ViewKeep, AStillScreenIsOneDrawCallOverTheScene) {
    for (int i = 0; i < 5; ++i) {
        auto v = View::create({4.0 + 10 * i, 4, 8, 8});
        v->setBackgroundColor(Color{0, 0, 1, 0.5});
        v->layer().setCornerRadius(i);   // atlas and fills alternate
        window_->addSubview(v);
    }
    auto& cache = gl::StateCache::shared();
    for (int i = 0; i < 3; ++i) drawFrame();
    engine::Director::sharedDirector().step(1.0f / 60);
    uint64_t before = cache.drawCount();
    renderer_.draw(*window_, {64, 64}, 1);
    EXPECT_EQ(renderer_.lastRoad(), Road::Kept);
    EXPECT_EQ(cache.drawCount() - before, 1u);
    EXPECT_TRUE(cache.blendEnabled());   // the scene shows between the views
    EXPECT_FALSE(renderer_.coveredWindow());
    // Not covering the window, the picture is drawn even over an unchanged target.
    EXPECT_FALSE(renderer_.prepare(*window_, {64, 64}, 1));
    before = cache.drawCount();
    renderer_.drawPrepared(true);
    EXPECT_EQ(renderer_.lastRoad(), Road::Kept);
    EXPECT_EQ(cache.drawCount() - before, 1u);
}

// What lies under an opaque upright fill that covers it is left out; the
// kept picture of a window covered that way replaces what is under it.
TEST_F(ViewKeep, QuadsUnderOpaqueFillsAreLeftOut) {
    struct Case {
        const char* name;
        Rect cover;
        double alpha;
        double turn;
        size_t hidden;
        bool covered;
    };
    const Case cases[] = {
        {"window", {0, 0, 64, 64}, 1, 0, 2, true},
        {"the lower view only", {0, 20, 64, 44}, 1, 0, 1, false},
        {"edge short of the last pixel centres", {0, 0, 64, 63.4}, 1, 0, 2, false},
        {"translucent", {0, 0, 64, 64}, 0.99, 0, 0, false},
        {"turned", {-20, -20, 104, 104}, 1, 0.3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_ = Window::create({0, 0, 64, 64});
        auto upper = View::create({8, 8, 20, 10});
        upper->setBackgroundColor(Color{0, 0, 1, 1});
        auto lower = View::create({8, 30, 20, 10});
        lower->setBackgroundColor(Color{0, 0, 1, 1});
        auto cover = View::create(c.cover);
        cover->setBackgroundColor(Color{0, 1, 0, c.alpha});
        cover->setTransform(AffineTransform::rotation(c.turn));
        window_->addSubview(upper);
        window_->addSubview(lower);
        window_->addSubview(cover);
        auto dot = View::create({50, 50, 6, 6});
        dot->setBackgroundColor(Color{1, 0, 0, 1});
        window_->addSubview(dot);
        gfx::Image img;
        for (int i = 0; i < 3; ++i) img = drawFrame();
        EXPECT_EQ(renderer_.quadsHidden(), c.hidden);
        EXPECT_EQ(renderer_.coveredWindow(), c.covered);
        if (c.covered) {
            EXPECT_TRUE(pixelNear(img, 2, 2, {0, 255, 0, 255}));
            EXPECT_FALSE(gl::StateCache::shared().blendEnabled());
            // The host then leaves the scene out; the target still holds
            // the covering picture, so nothing is drawn.
            EXPECT_TRUE(renderer_.prepare(*window_, {64, 64}, 1));
            uint64_t before = gl::StateCache::shared().drawCount();
            renderer_.drawPrepared(true);
            EXPECT_EQ(renderer_.lastRoad(), Road::Unchanged);
            EXPECT_EQ(gl::StateCache::shared().drawCount(), before);
            EXPECT_TRUE(pixelNear(readScreen(), 2, 2, {0, 255, 0, 255}));
            // A small change draws its box alone over what is there.
            dot->setFrame({53, 53, 6, 6});
            renderer_.prepare(*window_, {64, 64}, 1);
            renderer_.drawPrepared(true);
            EXPECT_EQ(renderer_.lastRoad(), Road::Redrawn);
            gfx::Image moved = readScreen();
            EXPECT_TRUE(pixelNear(moved, 51, 51, {0, 255, 0, 255}));
            EXPECT_TRUE(pixelNear(moved, 57, 57, {255, 0, 0, 255}));
            EXPECT_TRUE(pixelNear(moved, 2, 2, {0, 255, 0, 255}));
        }
        if (c.hidden == 1) {
            EXPECT_TRUE(pixelNear(img, 10, 10, {0, 0, 255, 255}));
        }
    }
}
