/*
 * Checks how views relate their frame, bounds, centre and transform, and what builds on that:
 * point conversion, autoresizing, hit testing, tree order, deferred layout and content placement.
 * Each test builds its own small tree, so no state passes between tests and their order does not
 * matter. Expected values are worked out by hand, and geometry is mostly compared through the
 * tolerant helpers below. Within a test the steps do build on each other: later expectations
 * depend on the transforms, order and flags left by earlier lines.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/ui/UIFixture.h"

using namespace ui;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares each of the four numbers separately, with an absolute tolerance. Exact equality would
// fail after a rotation, because the cosine of kPi / 2 is a tiny non-zero double. The failure text
// prints both rectangles, so a failing table row can be read without a debugger.
testing::AssertionResult rectNear(const Rect& a, const Rect& b, double tol = 1e-6) {
    if (std::abs(a.origin.x - b.origin.x) > tol || std::abs(a.origin.y - b.origin.y) > tol ||
        std::abs(a.size.width - b.size.width) > tol || std::abs(a.size.height - b.size.height) > tol)
        return testing::AssertionFailure() << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width << ", "
                                           << a.size.height << ") != (" << b.origin.x << ", " << b.origin.y << ", "
                                           << b.size.width << ", " << b.size.height << ")";
    return testing::AssertionSuccess();
}

testing::AssertionResult pointNear(const Point& a, const Point& b, double tol = 1e-6) {
    if (std::abs(a.x - b.x) > tol || std::abs(a.y - b.y) > tol)
        return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") != (" << b.x << ", " << b.y << ")";
    return testing::AssertionSuccess();
}

} // namespace

// The frame is the upright box around the bounds after they are transformed about the centre. At
// scale 2 the box is 200 x 100 around (60, 45), so its origin is (60 - 100, 45 - 50) = (-40, -5).
// At 45 degrees both sides become (100 + 50) / sqrt(2), about 106.07, and the origin lies half of
// that before the centre.
TEST(ViewGeometry, FrameFollowsCentreBoundsAndTransform) {
    struct Case {
        const char* name;
        AffineTransform transform;
        Rect frame;
    };
    // A 100 x 50 view centred at (60, 45).
    const Case cases[] = {
        {"identity", AffineTransform{}, {10, 20, 100, 50}},
        {"scale 2", AffineTransform::scaling(2, 2), {-40, -5, 200, 100}},
        {"quarter turn", AffineTransform::rotation(kPi / 2), {35, -5, 50, 100}},
        {"translation", AffineTransform::translation(5, -5), {15, 15, 100, 50}},
        {"turn of 45 degrees", AffineTransform::rotation(kPi / 4),
         {60 - 75 / std::sqrt(2.0), 45 - 75 / std::sqrt(2.0), 150 / std::sqrt(2.0), 150 / std::sqrt(2.0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = View::create({10, 20, 100, 50});
        // The transform is set after creation, so the centre and bounds derived from the creation
        // rectangle must stay as they were while the frame alone changes.
        v->setTransform(c.transform);
        EXPECT_TRUE(pointNear(v->center(), {60, 45}));
        EXPECT_TRUE(rectNear(v->bounds(), {0, 0, 100, 50}));
        EXPECT_TRUE(rectNear(v->frame(), c.frame));
    }
}

TEST(ViewGeometry, SettingBoundsKeepsTheCentreAndFrameUnderScaleSizesTheBounds) {
    auto v = View::create({10, 20, 100, 50});
    // The width doubles around the fixed centre, so the frame starts at 60 - 200 / 2 = -40. The
    // bounds' origin (5, 5) has no effect on the frame; it only moves the view's own coordinates.
    v->setBounds({5, 5, 200, 50});
    EXPECT_TRUE(pointNear(v->center(), {60, 45}));
    EXPECT_TRUE(rectNear(v->frame(), {-40, 20, 200, 50}));

    v->setTransform(AffineTransform::scaling(2, 4));
    // Setting a frame under a scale divides the size back out: 200 / 2 = 100 and 100 / 4 = 25. The
    // bounds' origin (5, 5) survives, and the centre becomes the middle of the new frame.
    v->setFrame({0, 0, 200, 100});
    EXPECT_TRUE(pointNear(v->center(), {100, 50}));
    EXPECT_TRUE(rectNear(v->bounds(), {5, 5, 100, 25}));
    EXPECT_TRUE(rectNear(v->frame(), {0, 0, 200, 100}));

    // A turned view keeps its bounds' size; only the centre moves.
    v->setTransform(AffineTransform::rotation(0.3));
    v->setFrame({0, 0, 10, 10});
    EXPECT_TRUE(pointNear(v->center(), {5, 5}));
    EXPECT_TRUE(rectNear(v->bounds(), {5, 5, 100, 25}));

    // Negative and NaN sizes are not kept.
    v->setBounds({0, 0, -3, NAN});
    // Each dimension is replaced by zero on its own account, one for being negative and one for
    // being NaN. The comparison is exact because the zeros are assigned, not computed.
    EXPECT_EQ(v->bounds().size, Size(0, 0));
}

TEST(ViewGeometry, ConversionsPassThroughTurnedScaledAndScrolledAncestors) {
    auto root = View::create({0, 0, 400, 400});
    auto a = View::create({100, 100, 200, 100});   // centre (200, 150)
    auto b = View::create({10, 10, 20, 20});
    auto other = View::create({50, 60, 10, 10});
    root->addSubview(a);
    a->addSubview(b);
    root->addSubview(other);
    // The scale applies first, then the turn, both about the centre of a's bounds. b's corner is
    // (10, 10) in a, or (-90, -40) from the centre (100, 50); doubled it is (-180, -80), turned it
    // is (80, -180), and adding a's centre (200, 150) gives (280, -30). A null view gives the same
    // result here as the root, which sits at the origin untransformed.
    a->setTransform(AffineTransform::scaling(2, 2).concat(AffineTransform::rotation(kPi / 2)));

    EXPECT_TRUE(pointNear(b->convertPointToView({0, 0}, nullptr), {280, -30}));
    EXPECT_TRUE(pointNear(b->convertPointToView({0, 0}, root.get()), {280, -30}));
    EXPECT_TRUE(pointNear(b->convertPointFromView({280, -30}, nullptr), {0, 0}));
    // A converted rectangle is the box around its converted corners. The corner (20, 20) lands on
    // (240, 10), so the box runs from 240 to 280 and from -30 to 10.
    EXPECT_TRUE(rectNear(b->convertRectToView({0, 0, 20, 20}, nullptr), {240, -30, 40, 40}));
    EXPECT_TRUE(rectNear(b->convertRectFromView({240, -30, 40, 40}, nullptr), {0, 0, 20, 20}));
    // Between branches: root point (280, -30) is (230, -90) in `other`.
    EXPECT_TRUE(pointNear(b->convertPointToView({0, 0}, other.get()), {230, -90}));
    EXPECT_TRUE(pointNear(other->convertPointToView({230, -90}, b.get()), {0, 0}));

    // The bounds' origin shifts what the subviews show (a scroll offset).
    a->setBounds({5, 0, 200, 100});
    EXPECT_TRUE(pointNear(b->convertPointToView({0, 0}, nullptr), {280, -40}));
    EXPECT_TRUE(pointNear(b->convertPointFromView({280, -40}, nullptr), {0, 0}));
}

// Each axis is handled alone, and its change is split among the flexible parts in proportion to
// their old lengths. With left margin, width and right margin all flexible, the extra 100 is split
// 10 : 30 : 60, giving left 20 and width 60. With the two side margins alone it is split 10 : 60,
// so the left gains 100 * 10 / 70. A flexible right margin by itself absorbs everything and the
// frame stays put.
TEST(ViewGeometry, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // Superview 100 x 100 -> 200 x 150; subview (10, 20, 30, 40): right
    // margin 60, bottom margin 40.
    const Case cases[] = {
        {AutoresizingNone, {10, 20, 30, 40}},
        {AutoresizingFlexibleWidth, {10, 20, 130, 40}},
        {AutoresizingFlexibleLeftMargin, {110, 20, 30, 40}},
        {AutoresizingFlexibleRightMargin, {10, 20, 30, 40}},
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, {10 + 100.0 * 10 / 70, 20, 30, 40}},
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
         {20, 20, 60, 40}},
        {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, {10, 20, 130, 90}},
        {AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin, {10, 20 + 50.0 * 20 / 60, 30, 40}},
        {AutoresizingFlexibleTopMargin | AutoresizingFlexibleHeight, {10, 20 + 50.0 * 20 / 60, 30, 40 + 50.0 * 40 / 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = View::create({0, 0, 100, 100});
        auto child = View::create({10, 20, 30, 40});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child must already be attached with its mask set, because the resize of the parent
        // is what adjusts it, and the shares come from the parent's old size.
        parent->setFrame({0, 0, 200, 150});
        EXPECT_TRUE(rectNear(child->frame(), c.expected));
    }

    // Flexible parts that are all zero share the change equally; shrinking
    // never gives a negative size; autoresizesSubviews off leaves them.
    auto parent = View::create({0, 0, 100, 100});
    auto zero = View::create({0, 0, 0, 100});
    zero->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth);
    auto shrink = View::create({0, 0, 30, 100});
    shrink->setAutoresizingMask(AutoresizingFlexibleWidth);
    parent->addSubview(zero);
    parent->addSubview(shrink);
    // The width shrinks by 80. The left margin and width of `zero` are both 0, so proportions are
    // undefined and each takes -40: the margin goes to -40 while the width stops at 0. The width
    // of `shrink` would be 30 - 80 = -50 and also stops at 0.
    parent->setFrame({0, 0, 20, 100});
    EXPECT_TRUE(rectNear(zero->frame(), {-40, 0, 0, 100}));
    EXPECT_TRUE(rectNear(shrink->frame(), {0, 0, 0, 100}));
    auto fixed = View::create({0, 0, 100, 100});
    fixed->setAutoresizesSubviews(false);
    auto c2 = View::create({0, 0, 50, 50});
    c2->setAutoresizingMask(AutoresizingFlexibleWidth);
    fixed->addSubview(c2);
    fixed->setFrame({0, 0, 300, 100});
    EXPECT_TRUE(rectNear(c2->frame(), {0, 0, 50, 50}));
}

namespace {
// Accepts points up to 20 units beyond its bounds on each side, in its own coordinates. A 10 x 10
// view at (150, 150) therefore answers from 130 up to but not including 180 in its parent, which
// shows that hit testing asks pointInside rather than the frame.
class WideTarget : public View {
public:
    using View::View;
    bool pointInside(Point p) const override {
        Rect b = bounds();
        return p.x >= b.minX() - 20 && p.x < b.maxX() + 20 && p.y >= b.minY() - 20 && p.y < b.maxY() + 20;
    }
};
} // namespace

TEST(ViewGeometry, HitTestingTakesTheFrontmostVisibleInteractiveView) {
    auto root = View::create({0, 0, 200, 200});
    auto back = View::create({0, 0, 100, 100});
    auto front = View::create({50, 50, 100, 100});
    auto inner = View::create({10, 10, 20, 20});   // in front at (60..80, 60..80)
    auto outside = View::create({90, 90, 50, 50}); // reaches past its parent's bounds
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
    back->addSubview(outside);
    auto wide = std::make_shared<WideTarget>(Rect{150, 150, 10, 10});
    root->addSubview(wide);

    struct Case {
        Point p;
        View* expected;
    };
    // Later siblings are asked first and the deepest match wins. (132, 132) lies in both front and
    // the widened target, and the target was added last. The right edge is exclusive: 99.9 hits
    // back, 100 falls through to the root. A point outside the root gives null.
    const Case cases[] = {
        {{20, 20}, back.get()},       {{70, 70}, inner.get()},    {{55, 55}, front.get()},
        {{99.9, 10}, back.get()},     {{100, 10}, root.get()},    {{-1, 5}, nullptr},
        {{95, 95}, front.get()},      {{140, 120}, front.get()},  {{170, 170}, wide.get()},
        {{132, 132}, wide.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(root->hitTest(c.p).get(), c.expected);
    }

    // Hidden, transparent and non-interactive views and their subviews are passed over.
    inner->setHidden(true);
    // The steps peel one stack at (70, 70): inner, then front, then back, then the root. Each step
    // relies on the earlier ones still being in force.
    EXPECT_EQ(root->hitTest({70, 70}).get(), front.get());
    front->setAlpha(0);
    EXPECT_EQ(root->hitTest({70, 70}).get(), back.get());
    back->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({70, 70}).get(), root.get());
    // The order changes with bringSubviewToFront.
    front->setAlpha(1);
    back->setUserInteractionEnabled(true);
    root->bringSubviewToFront(back.get());
    EXPECT_EQ(root->hitTest({70, 70}).get(), back.get());

    // A turned view is hit inside its turned bounds only.
    auto turned = View::create({0, 0, 100, 10});
    auto host = View::create({0, 0, 200, 200});
    host->addSubview(turned);
    // The 100 x 10 bar turned about (100, 100) covers x 95 to 105 and y 50 to 150. So (100, 140)
    // hits it, while (140, 100), which it would cover unturned, goes to the host.
    turned->setCenter({100, 100});
    turned->setTransform(AffineTransform::rotation(kPi / 2));
    EXPECT_EQ(host->hitTest({100, 140}).get(), turned.get());
    EXPECT_EQ(host->hitTest({140, 100}).get(), host.get());
}

TEST(ViewGeometry, TreeOperationsAndTags) {
    auto root = View::create();
    auto a = View::create();
    auto b = View::create();
    auto c = View::create();
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(c);
    c->setTag(7);
    b->setTag(7);
    // Both b and c carry tag 7. The search goes down through a before it reaches b, so c is found
    // first. The search includes the receiver, and an untouched tag is 0, which is why 0 finds the
    // root itself.
    EXPECT_EQ(root->viewWithTag(7), c.get());   // depth first
    EXPECT_EQ(root->viewWithTag(0), root.get());
    EXPECT_EQ(root->viewWithTag(99), nullptr);

    // Moving a view to another parent detaches it from the first.
    b->addSubview(c);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(c->superview(), b.get());
    // A view cannot become its own ancestor's parent.
    c->addSubview(root);
    // The call would close a loop, as root holds b and b holds c. It is refused and the tree is
    // left unchanged.
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(c->subviews().empty());

    // Index 0 is the back. Inserting c also takes it away from b, giving c, a, b; placing it above
    // b gives a, b, c, not a second entry; sending b to the back gives b, a, c.
    root->insertSubviewBelow(c, a.get());
    ASSERT_EQ(root->subviews().size(), 3u);
    EXPECT_EQ(root->subviews()[0], c);
    root->insertSubviewAbove(c, b.get());
    EXPECT_EQ(root->subviews()[2], c);
    root->sendSubviewToBack(b.get());
    EXPECT_EQ(root->subviews()[0], b);

    // The parent's list and the local pointer are the owners left. Expiry after both let go shows
    // that the tree keeps no other strong reference.
    std::weak_ptr<View> weak = c;
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    c.reset();
    EXPECT_TRUE(weak.expired());

    // Tint: own, else inherited.
    a->setTintColor(Color{1, 0, 0, 1});
    auto leaf = View::create();
    a->addSubview(leaf);
    EXPECT_EQ(leaf->tintColor().r, 1);
    leaf->setTintColor(Color{0, 1, 0, 1});
    EXPECT_EQ(leaf->tintColor().g, 1);
}

namespace {
// Counts its layout passes and gives the child the left half of its bounds. The child is created
// with the view but not attached, so the test has to add it.
class CountingView : public View {
public:
    using View::View;
    int layouts = 0;
    ViewPtr child = View::create();
    void layoutSubviews() override {
        ++layouts;
        child->setFrame({0, 0, bounds().size.width / 2, bounds().size.height});
    }
};
} // namespace

TEST(ViewGeometry, LayoutRunsOnMarkedViewsParentsFirstAndAfterEachEvent) {
    auto window = Window::create({0, 0, 100, 100});
    auto v = std::make_shared<CountingView>(Rect{0, 0, 40, 40});
    window->addSubview(v);
    v->addSubview(v->child);
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    EXPECT_TRUE(rectNear(v->child->frame(), {0, 0, 20, 40}));
    window->layoutIfNeeded();
    // Nothing was marked since the last pass, so a second call does no work. It also shows that
    // setting the child's frame during layout does not mark the parent again.
    EXPECT_EQ(v->layouts, 1);

    // A size change marks the view; an event lays out.
    v->setFrame({0, 0, 60, 40});
    EXPECT_TRUE(v->needsLayout());
    // The touch at (90, 90) misses the view, which ends at (60, 40), so the layout comes from
    // routing the event and not from the view handling it.
    auto t = std::make_shared<engine::Touch>(1, Point{90, 90});
    window->routeTouches(Window::Phase::Began, {t});
    EXPECT_EQ(v->layouts, 2);
    EXPECT_TRUE(rectNear(v->child->frame(), {0, 0, 30, 40}));
    // Moving without resizing does not.
    v->setFrame({5, 5, 60, 40});
    EXPECT_FALSE(v->needsLayout());
}

TEST(ViewGeometry, ContentRectPlacesContentByMode) {
    Rect b{0, 0, 100, 50};
    Size s{20, 20};
    // Fit takes the smaller ratio, min(100 / 20, 50 / 20) = 2.5, giving 50 x 50 centred at x = 25.
    // Fill takes the larger, 5, giving 100 x 100 that overhangs by 25 above and below. Modes that
    // do not scale keep 20 x 20 and only place it. Empty content has no ratio and yields an empty
    // rectangle at the centre (50, 25).
    EXPECT_TRUE(rectNear(contentRect(ContentMode::ScaleToFill, s, b), b));
    EXPECT_TRUE(rectNear(contentRect(ContentMode::ScaleAspectFit, s, b), {25, 0, 50, 50}));
    EXPECT_TRUE(rectNear(contentRect(ContentMode::ScaleAspectFill, s, b), {0, -25, 100, 100}));
    EXPECT_TRUE(rectNear(contentRect(ContentMode::Center, s, b), {40, 15, 20, 20}));
    EXPECT_TRUE(rectNear(contentRect(ContentMode::BottomRight, s, b), {80, 30, 20, 20}));
    EXPECT_TRUE(rectNear(contentRect(ContentMode::ScaleAspectFit, {0, 0}, b), {50, 25, 0, 0}));
}
