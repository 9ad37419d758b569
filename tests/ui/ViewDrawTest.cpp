/*
 * Draws small view trees onto a 64 x 64 pixel headless screen and checks single pixels of the
 * result. Each frame steps the director, draws the window with the view renderer and reads the
 * screen back, so a test changes views between frames and compares. The view subclasses here
 * either paint known areas or lay out a child, which makes redraws, layout and reuse of contents
 * visible. Expected pixels follow from the view geometry, and points just inside and just outside
 * an edge are often checked as a pair.
 */
#include <gtest/gtest.h>

#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/ui/UIFixture.h"

using namespace ui;
using testsupport::pixelNear;
using testsupport::readScreen;

namespace {

constexpr double kPi = 3.14159265358979323846;
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kWhite{1, 1, 1, 1};

class ViewDraw : public UIGLTest {
protected:
    void SetUp() override {
        UIGLTest::SetUp();
        window_ = Window::create({0, 0, 64, 64});
    }
    // The director steps first so that the scene lies under the views. The size passed on is in
    // points: at scale 2 it is 32 x 32, which still covers the 64 pixels.
    gfx::Image drawFrame(double scale = 1) {
        engine::Director::sharedDirector().step(1.0f / 60);
        renderer_.draw(*window_, {64 / scale, 64 / scale}, scale);
        return readScreen();
    }
    std::shared_ptr<Window> window_;
    // One renderer serves all frames of a test, so contents made for one frame can be used again
    // in the next. The draw counts and page counts below depend on that.
    ViewRenderer renderer_;
};

// Paints a 10 x 10 square at the bounds' origin and counts its draws. Assigning color does not ask
// for a redraw; the caller has to follow it with setNeedsDisplay.
class SquareView : public View {
public:
    using View::View;
    Color color{0, 0, 1, 1};
    int draws = 0;
    void drawRect(gfx::DrawingContext& c, const Rect&) override {
        ++draws;
        c.setFillColor(color);
        c.fillRect({bounds().origin.x, bounds().origin.y, 10, 10});
    }
};

} // namespace

TEST_F(ViewDraw, ViewsDrawAboveTheSceneWithAlphaAndWithoutHiddenOnes) {
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({0, 0, 255, 255}));
    engine::Director::sharedDirector().runWithScene(scene);

    auto half = View::create({10, 10, 20, 20});
    half->setBackgroundColor(kRed);
    half->setAlpha(0.5);
    auto hidden = View::create({40, 40, 10, 10});
    hidden->setBackgroundColor(kGreen);
    hidden->setHidden(true);
    auto clear = View::create({40, 10, 10, 10});   // no background: draws nothing
    window_->addSubview(half);
    window_->addSubview(hidden);
    window_->addSubview(clear);
    auto img = drawFrame();
    // Half red over the blue scene: 255 x 0.5 gives about 128 in both channels, and the result
    // stays opaque.
    EXPECT_TRUE(pixelNear(img, 15, 15, {128, 0, 128, 255}, 3));
    EXPECT_TRUE(pixelNear(img, 45, 45, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(img, 45, 15, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(img, 5, 5, {0, 0, 255, 255}));
}

TEST_F(ViewDraw, ClipsToBoundsCutsSubviewsAlsoNested) {
    auto outer = View::create({0, 0, 30, 30});
    auto inner = View::create({10, 10, 40, 40});
    auto leaf = View::create({0, 0, 40, 40});
    leaf->setBackgroundColor(kGreen);
    outer->addSubview(inner);
    inner->addSubview(leaf);
    window_->addSubview(outer);
    auto img = drawFrame();
    // The leaf covers 10..50 in the window, so without clipping it shows well past outer's edge at
    // 30.
    EXPECT_TRUE(pixelNear(img, 45, 45, {0, 255, 0, 255}));

    outer->setClipsToBounds(true);
    img = drawFrame();
    EXPECT_TRUE(pixelNear(img, 25, 25, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 35, 25, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelNear(img, 45, 45, {0, 0, 0, 0}));
    // The inner clip meets the outer one.
    inner->setClipsToBounds(true);
    inner->setBounds({0, 0, 10, 10});   // centre (30, 30): covers 25..35
    img = drawFrame();
    // Inner's 25..35 cut by outer's 0..30 leaves 25..30. So 27 is drawn, 22 lies before inner and
    // 32 lies past outer.
    EXPECT_TRUE(pixelNear(img, 27, 27, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 22, 22, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelNear(img, 32, 32, {0, 0, 0, 0}));
}

TEST_F(ViewDraw, LayerCornersAndBorder) {
    auto v = View::create({10, 10, 40, 40});
    v->setBackgroundColor(kWhite);
    v->layer().setCornerRadius(10);
    v->layer().setBorderWidth(2);
    v->layer().setBorderColor(kRed);
    window_->addSubview(v);
    auto img = drawFrame();
    // The view covers 10..50. Its corner pixels fall outside the rounding of radius 10, while the
    // middles of the top and left edges lie in the border, which is drawn inside the frame.
    EXPECT_TRUE(pixelNear(img, 10, 10, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelNear(img, 49, 49, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelNear(img, 30, 10, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 10, 30, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 30, 30, {255, 255, 255, 255}));
}

TEST_F(ViewDraw, DrawRectRunsOnceUntilMarkedAndFollowsTheBoundsOrigin) {
    auto v = std::make_shared<SquareView>(Rect{20, 20, 20, 20});
    window_->addSubview(v);
    auto img = drawFrame();
    EXPECT_TRUE(pixelNear(img, 25, 25, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(img, 35, 35, {0, 0, 0, 0}));
    // Taken after the first frame, so the checks below count only further draws, whatever the
    // first frame needed.
    int draws = v->draws;
    drawFrame();
    EXPECT_EQ(v->draws, draws);

    v->color = kGreen;
    v->setNeedsDisplay();
    img = drawFrame();
    EXPECT_EQ(v->draws, draws + 1);
    EXPECT_TRUE(pixelNear(img, 25, 25, {0, 255, 0, 255}));

    // A new size draws again; the content stays at the bounds' origin.
    v->setBounds({-5, -5, 30, 30});   // centre (30, 30): covers 15..45
    img = drawFrame();
    EXPECT_EQ(v->draws, draws + 2);
    // The origin (-5, -5) now sits at 15 on screen, so the square covers 15..25: 20 is green and
    // 30 is already empty.
    EXPECT_TRUE(pixelNear(img, 20, 20, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 30, 30, {0, 0, 0, 0}));
}

TEST_F(ViewDraw, TurnedAndHighDensityViews) {
    auto bar = View::create({0, 0, 40, 10});
    bar->setCenter({32, 32});
    bar->setTransform(AffineTransform::rotation(kPi / 2));
    bar->setBackgroundColor(kRed);
    window_->addSubview(bar);
    auto img = drawFrame();
    // A quarter turn about (32, 32) makes the 40 x 10 bar cover 27..37 across and 12..52 down.
    // Unturned, these two results would be swapped.
    EXPECT_TRUE(pixelNear(img, 32, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 15, 32, {0, 0, 0, 0}));

    bar->removeFromSuperview();
    // 32 points at scale 2 are again 64 pixels, matching what drawFrame(2) passes to the renderer.
    useScreen(32, 32, 2);
    auto corner = View::create({0, 0, 8, 8});
    corner->setBackgroundColor(kGreen);
    window_->addSubview(corner);
    img = drawFrame(2);
    // 8 points become 16 pixels, so 15 is the last green one.
    EXPECT_TRUE(pixelNear(img, 15, 15, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 17, 17, {0, 0, 0, 0}));
}

namespace {
// Gives its child half its own width, and does so only in layoutSubviews. The child is not added
// here; the test has to add it as a subview.
class HalvingView : public View {
public:
    using View::View;
    ViewPtr child = View::create();
    void layoutSubviews() override { child->setFrame({0, 0, bounds().size.width / 2, bounds().size.height}); }
};
} // namespace

TEST_F(ViewDraw, LayoutRunsBeforeDrawing) {
    auto v = std::make_shared<HalvingView>(Rect{0, 0, 40, 40});
    v->child->setBackgroundColor(kRed);
    v->addSubview(v->child);
    window_->addSubview(v);
    auto img = drawFrame();
    // The test never asks for layout, so the child gets its size only if drawing runs layout
    // first. A width of 40 gives a child of 20, and the later 60 gives 30, which turns the pixel
    // at 25 red.
    EXPECT_TRUE(pixelNear(img, 15, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 25, 15, {0, 0, 0, 0}));
    v->setFrame({0, 0, 60, 40});
    img = drawFrame();
    EXPECT_TRUE(pixelNear(img, 25, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 35, 15, {0, 0, 0, 0}));
}

namespace {
class FillView : public View {
public:
    FillView(const Rect& frame, Color color) : View(frame), color_(color) {}
    void drawRect(gfx::DrawingContext& c, const Rect&) override {
        c.setFillColor(color_);
        c.fillRect(bounds());
    }

private:
    Color color_;
};
} // namespace

// Contents share atlas pages; one too large for a page has its own texture;
// resized, removed and released contents draw again the same.
TEST_F(ViewDraw, ContentsDrawFromTheAtlasAndTheirOwnTextures) {
    auto small = std::make_shared<FillView>(Rect{0, 0, 20, 20}, kRed);
    // The right edge is at 30, so only the last 30 of its 1500 points are on screen. The width is
    // what makes it too large for an atlas page.
    auto wide = std::make_shared<FillView>(Rect{30 - 1500, 30, 1500, 20}, kGreen);
    auto rounded = View::create({40, 0, 24, 24});
    rounded->setBackgroundColor(kWhite);
    rounded->layer().setCornerRadius(4);
    window_->addSubview(small);
    window_->addSubview(wide);
    window_->addSubview(rounded);
    // smallSide is the current side of the small view: the pixel at side - 1 must be red and the
    // one at side + 1 empty. The other views do not change between calls.
    auto check = [&](const char* when, double smallSide) {
        SCOPED_TRACE(when);
        gfx::Image img = drawFrame();
        EXPECT_TRUE(pixelNear(img, 0, 0, {255, 0, 0, 255}));
        EXPECT_TRUE(pixelNear(img, int(smallSide) - 1, int(smallSide) - 1, {255, 0, 0, 255}));
        EXPECT_TRUE(pixelNear(img, int(smallSide) + 1, 5, {0, 0, 0, 0}));
        EXPECT_TRUE(pixelNear(img, 0, 30, {0, 255, 0, 255}));
        EXPECT_TRUE(pixelNear(img, 29, 49, {0, 255, 0, 255}));
        EXPECT_TRUE(pixelNear(img, 30, 40, {0, 0, 0, 0}));
        EXPECT_TRUE(pixelNear(img, 52, 12, {255, 255, 255, 255}));
        EXPECT_TRUE(pixelNear(img, 40, 0, {0, 0, 0, 0}));
        // The wide view's own texture is not counted, and neither resizing nor releasing may leave
        // a second page behind.
        EXPECT_EQ(renderer_.atlasPages(), 1u);
    };
    check("first", 20);
    check("again", 20);
    small->setFrame({0, 0, 26, 26});
    check("resized", 26);
    renderer_.releaseResources();
    // Nothing was marked for display after the release, so the renderer has to make the contents
    // again by itself.
    check("released", 26);
    small->removeFromSuperview();
    rounded->removeFromSuperview();
    // The window let go of both views above, so dropping these pointers gives up the test's hold
    // on them before a new view asks for atlas space.
    small.reset();
    rounded.reset();
    auto later = std::make_shared<FillView>(Rect{0, 0, 20, 20}, kRed);
    window_->addSubview(later);
    gfx::Image img = drawFrame();
    EXPECT_TRUE(pixelNear(img, 10, 10, {255, 0, 0, 255}));
    // The middle of the removed rounded view must be empty, with no trace of its old contents.
    EXPECT_TRUE(pixelNear(img, 52, 12, {0, 0, 0, 0}));
    EXPECT_EQ(renderer_.atlasPages(), 1u);
}
