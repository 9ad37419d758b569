// Scroll indicators as drawn: where the bars stand, their colour, and
// their fading after the scrolling.
#include <gtest/gtest.h>

#include "platform/ui/Animator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/ui/UIFixture.h"

using namespace ui;
using testsupport::pixelNear;
using testsupport::readScreen;

namespace {

constexpr uint8_t kBar = 140;   // the bar over white: black at 0.45
const testsupport::RGBA kWhitePixel{255, 255, 255, 255};
const testsupport::RGBA kBarPixel{kBar, kBar, kBar, 255};

class ScrollIndicators : public UIGLTest {
protected:
    void SetUp() override {
        UIGLTest::SetUp();
        Animator::shared().reset();
        window_ = Window::create({0, 0, 64, 64});
        window_->setBackgroundColor(Color{1, 1, 1, 1});
        scroll_ = ScrollView::create({0, 0, 64, 64});
        window_->addSubview(scroll_);
    }
    void TearDown() override {
        Animator::shared().reset();
        UIGLTest::TearDown();
    }
    gfx::Image drawFrame() {
        renderer_.draw(*window_, {64, 64}, 1);
        return readScreen();
    }
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) Animator::shared().step(1.0 / 60);
    }
    std::shared_ptr<Window> window_;
    std::shared_ptr<ScrollView> scroll_;
    ViewRenderer renderer_;
};

} // namespace

TEST_F(ScrollIndicators, BarsFollowTheOffsetAndFadeAfterScrolling) {
    // 64 points seen of 256: the track is 64 - 2 x 3, the bar its
    // shortest (36); halfway down it starts 11 points into the track.
    scroll_->setContentSize({64, 256});
    gfx::Image still = drawFrame();
    EXPECT_TRUE(pixelNear(still, 59, 32, kWhitePixel)) << "no bar before scrolling";
    scroll_->setContentOffset({0, 96}, false);
    EXPECT_TRUE(pixelNear(drawFrame(), 59, 32, kWhitePixel)) << "a move by code without animation shows none";

    scroll_->setContentOffset({0, 0}, false);
    scroll_->setContentOffset({0, 96}, true);
    run(0.3);
    gfx::Image shown = drawFrame();
    EXPECT_TRUE(pixelNear(shown, 59, 16, kBarPixel, 6));
    EXPECT_TRUE(pixelNear(shown, 59, 48, kBarPixel, 6));
    EXPECT_TRUE(pixelNear(shown, 59, 11, kWhitePixel, 6));   // above the bar
    EXPECT_TRUE(pixelNear(shown, 59, 53, kWhitePixel, 6));   // below it
    EXPECT_TRUE(pixelNear(shown, 61, 32, kWhitePixel, 6));   // 3 points from the edge
    EXPECT_TRUE(pixelNear(shown, 55, 32, kWhitePixel, 6));
    // Round ends: the end pixel is lighter than the middle.
    EXPECT_GT(testsupport::imagePixel(shown, 58, 14)[0], kBar + 20);

    run(0.4);
    EXPECT_TRUE(pixelNear(drawFrame(), 59, 32, kBarPixel, 6)) << "still shown just after";
    run(0.6);
    EXPECT_TRUE(pixelNear(drawFrame(), 59, 32, kWhitePixel)) << "faded out";
    EXPECT_EQ(scroll_->scrollIndicatorAlpha(), 0);
}

TEST_F(ScrollIndicators, EachScrollableDirectionHasItsBar) {
    struct Case {
        const char* name;
        Size content;
        Point offset;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {"taller", {64, 256}, {0, 0}, true, false},
        {"wider", {256, 64}, {0, 0}, false, true},
        {"both", {256, 256}, {0, 0}, true, true},
        {"fits", {64, 64}, {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll_->setContentSize(c.content);
        scroll_->setContentOffset({0, 8}, false);
        scroll_->setContentOffset(c.offset, true);
        run(0.3);
        gfx::Image img = drawFrame();
        // At offset 0 the bars start at the top and left.
        EXPECT_EQ(bool(pixelNear(img, 59, 10, kBarPixel, 10)), c.vertical);
        EXPECT_EQ(bool(pixelNear(img, 10, 59, kBarPixel, 10)), c.horizontal);
        run(2);
    }
}
