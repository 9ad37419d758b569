#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// The crop canvas's arrangement: a 200 x 100 scroll view over a content
// view of 400 x 300 that zooms, limits 1..20.
class Canvas : public ScrollViewDelegate {
public:
    View* viewForZoomingInScrollView(ScrollView&) override { return zoom.get(); }
    void scrollViewWillEndDragging(ScrollView& s, Point velocity, Point* target) override {
        ++endings;
        lastVelocity = velocity;
        if (stopWhereLifted) *target = s.contentOffset();
    }
    ViewPtr zoom = View::create({0, 0, 400, 300});
    bool stopWhereLifted = true;
    int endings = 0;
    Point lastVelocity;
};

class ScrollViews : public testing::Test {
protected:
    void SetUp() override {
        Animator::shared().reset();
        window_ = Window::create({0, 0, 400, 400});
        scroll_ = ScrollView::create({100, 100, 200, 100});
        scroll_->setMaximumZoomScale(20);
        scroll_->setBounces(false);
        scroll_->setBouncesZoom(false);
        scroll_->addSubview(canvas_->zoom);
        scroll_->setContentSize({400, 300});
        scroll_->setDelegate(canvas_);
        window_->addSubview(scroll_);
    }
    void TearDown() override { Animator::shared().reset(); }
    void settle() {
        for (int i = 0; i < 40; ++i) Animator::shared().step(1.0 / 60);
    }
    // A drag of one finger (or two, `spread` apart horizontally, pinching to `endSpread`).
    void drag(Point from, Point to, int steps = 5, double spread = 0, double endSpread = 0) {
        int n = spread > 0 ? 2 : 1;
        engine::TouchSet set;
        for (int i = 0; i < n; ++i)
            set.push_back(std::make_shared<engine::Touch>(i + 1, from + Point{(i ? 1 : -1) * spread / 2, 0}));
        window_->routeTouches(Window::Phase::Began, set);
        for (int k = 1; k <= steps; ++k) {
            double t = double(k) / steps;
            Point c = from + (to - from) * t;
            double s = spread + (endSpread - spread) * t;
            for (int i = 0; i < n; ++i) set[size_t(i)]->moveTo(c + Point{(i ? 1 : -1) * s / 2, 0});
            window_->routeTouches(Window::Phase::Moved, set);
        }
        window_->routeTouches(Window::Phase::Ended, set);
    }
    std::shared_ptr<Window> window_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<Canvas> canvas_ = std::make_shared<Canvas>();
};

void expectPoint(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
}

} // namespace

TEST_F(ScrollViews, TheOffsetIsTheBoundsOriginAndMovesTheContentNotTheFrame) {
    scroll_->setContentOffset({30, 40});
    expectPoint(scroll_->bounds().origin, 30, 40);
    EXPECT_EQ(scroll_->frame(), (Rect{100, 100, 200, 100}));
    // A content point at (30, 40) shows at the scroll view's top left.
    expectPoint(canvas_->zoom->convertPointToView({30, 40}, nullptr), 100, 100);
    EXPECT_EQ(window_->hitTest({101, 101}).get(), canvas_->zoom.get());
}

TEST_F(ScrollViews, OffsetsClampToTheContent) {
    struct Case {
        Size content;
        Point wanted, expected;
    } cases[] = {
        {{400, 300}, {-10, -5}, {0, 0}},
        {{400, 300}, {150, 120}, {150, 120}},
        {{400, 300}, {500, 500}, {200, 200}},
        {{150, 80}, {30, 30}, {0, 0}},       // content smaller than the bounds
        {{200, 100}, {1, 1}, {0, 0}},        // exactly the bounds
    };
    for (auto& c : cases) {
        scroll_->setContentSize(c.content);
        Point got = scroll_->clampedOffset(c.wanted);
        EXPECT_EQ(got, c.expected) << c.content.width << "x" << c.content.height << " " << c.wanted.x << "," << c.wanted.y;
    }
}

TEST_F(ScrollViews, ZoomToRectFillsTheBoundsWithinTheLimitsAndClampsTheOffset) {
    struct Case {
        Rect rect;
        double scale;
        Point offset;
    } cases[] = {
        {{100, 100, 100, 50}, 2, {200, 200}},        // fills the bounds, centred on it
        {{0, 0, 50, 50}, 2, {0, 0}},                 // height-limited; offset clamped at the top left
        {{390, 290, 10, 10}, 10, {3800, 2900}},      // near the far corner: clamped to the content
        {{200, 150, 1, 1}, 20, {3910, 2960}},        // tiny: the maximum scale
        {{0, 0, 4000, 3000}, 1, {200, 200}},         // huge: the minimum scale, offset clamped
    };
    for (auto& c : cases) {
        scroll_->setZoomScale(1);
        scroll_->setContentOffset({0, 0});
        scroll_->zoomToRect(c.rect, false);
        EXPECT_DOUBLE_EQ(scroll_->zoomScale(), c.scale) << c.rect.origin.x;
        expectPoint(scroll_->contentOffset(), c.offset.x, c.offset.y);
        // The zooming view carries the scale, its top left at the content origin.
        EXPECT_EQ(canvas_->zoom->transform(), AffineTransform::scaling(c.scale, c.scale));
        expectPoint(canvas_->zoom->frame().origin, 0, 0);
        EXPECT_EQ(scroll_->contentSize(), (Size{400 * c.scale, 300 * c.scale}));
    }
    // The offset never goes past the content at any scale.
    Point m = scroll_->maximumContentOffset();
    EXPECT_LE(scroll_->contentOffset().x, m.x);
}

TEST_F(ScrollViews, BadZoomRectanglesAndScalesChangeNothing) {
    scroll_->zoomToRect({100, 100, 100, 50}, false);
    foundation::Log::Capture log;
    for (Rect r : {Rect{0, 0, 0, 10}, Rect{0, 0, -5, 10}, Rect{NAN, 0, 10, 10}, Rect{0, 0, INFINITY, 10}})
        scroll_->zoomToRect(r, false);
    scroll_->setZoomScale(NAN);
    scroll_->setContentOffset({NAN, 0});
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 2);
    expectPoint(scroll_->contentOffset(), 200, 200);
    EXPECT_TRUE(log.contains("refused"));
}

TEST_F(ScrollViews, AnimatedZoomArrivesAtTheSameGeometry) {
    scroll_->zoomToRect({100, 100, 100, 50}, true);
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 1);
    settle();
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 2);
    expectPoint(scroll_->contentOffset(), 200, 200);
}

TEST_F(ScrollViews, ZoomScaleClampsAndKeepsTheVisibleMiddle) {
    scroll_->setContentOffset({100, 100});   // middle of the view shows content (200, 150)
    scroll_->setZoomScale(2);
    expectPoint(scroll_->contentOffset(), 300, 250);
    scroll_->setZoomScale(50);
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 20);
    scroll_->setZoomScale(0.1);
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 1);
}

TEST_F(ScrollViews, DragsPanWithinTheContentAndStopAtTheWrittenTarget) {
    scroll_->setContentOffset({50, 50});
    // The finger moves left and up; the pan starts once it has gone 10
    // points (at (188, 142)), and the content follows it from there.
    drag({200, 150}, {170, 130});
    expectPoint(scroll_->contentOffset(), 68, 62);
    EXPECT_EQ(canvas_->endings, 1);
    // Without bounces a long drag stops at the edge.
    drag({200, 150}, {390, 390});
    expectPoint(scroll_->contentOffset(), 0, 0);

    // A target moved by the delegate is where it goes (clamped), animated.
    struct Far : Canvas {
        void scrollViewWillEndDragging(ScrollView&, Point, Point* target) override { *target = {999, 10}; }
    };
    auto far = std::make_shared<Far>();
    far->zoom = canvas_->zoom;
    scroll_->setDelegate(far);
    drag({200, 150}, {180, 150});
    expectPoint(scroll_->contentOffset(), 8, 0);
    EXPECT_TRUE(scroll_->isDecelerating());
    settle();
    expectPoint(scroll_->contentOffset(), 200, 10);
    EXPECT_FALSE(scroll_->isDecelerating());
}

TEST_F(ScrollViews, BouncingDragsSpringBackIntoTheContent) {
    scroll_->setBounces(true);
    canvas_->stopWhereLifted = false;
    engine::TouchSet set{std::make_shared<engine::Touch>(1, Point{200, 150})};
    window_->routeTouches(Window::Phase::Began, set);
    set[0]->moveTo({240, 150});
    window_->routeTouches(Window::Phase::Moved, set);
    set[0]->moveTo({260, 150});
    window_->routeTouches(Window::Phase::Moved, set);
    EXPECT_LT(scroll_->contentOffset().x, 0);    // pulled past the edge, half as far
    EXPECT_GT(scroll_->contentOffset().x, -60);
    window_->routeTouches(Window::Phase::Ended, set);
    settle();
    expectPoint(scroll_->contentOffset(), 0, 0);
}

TEST_F(ScrollViews, PinchZoomsAboutTheFingersWithinTheLimits) {
    drag({200, 150}, {200, 150}, 5, 20, 40);   // spread doubles about (200, 150)
    EXPECT_NEAR(scroll_->zoomScale(), 2, 1e-6);
    // The content point under the fingers stays under them: (100, 50) in
    // the view at zoom 1 -> (200, 100) at zoom 2, still at (100, 50) on screen.
    expectPoint(scroll_->contentOffset(), 100, 50);
    drag({200, 150}, {200, 150}, 5, 10, 300);
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 20);
    drag({200, 150}, {200, 150}, 5, 180, 5);   // both fingers start on the view
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 1);
    expectPoint(scroll_->contentOffset(), 0, 0);
}

TEST_F(ScrollViews, NoZoomingViewMeansNoZoom) {
    auto plain = std::make_shared<ScrollViewDelegate>();
    scroll_->setDelegate(plain);
    scroll_->zoomToRect({0, 0, 10, 10}, false);
    scroll_->setZoomScale(3);
    EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 1);
    EXPECT_EQ(canvas_->zoom->transform(), AffineTransform::identity());
}
