// The canvas's touches through the engine's dispatcher: the bottom band, the
// skipped first move, light drags, pinches and twists of the effect and the
// view, mask painting, lifted and cancelled fingers, and the panel lift.
#include <cmath>

#include "gtest/gtest.h"
#include "effects/SolidElement.h"
#include "tests/editor/CanvasTestSupport.h"
#include "tests/support/TouchInjector.h"

namespace {

using Contact = testsupport::TouchInjector::Contact;

// Drives the canvas with injected touches and checks the records they leave: the effect layer's
// position, scale, angle and brush strokes, and the view's scale and shift. A finger keeps its
// number from began to ended, which ties its events into one gesture. One-finger gestures need two
// moves to have an effect, because the first is skipped, while two-finger gestures act on their
// first move. Main view state 0 directs gestures at the effect and 1 at the view; with the toolbar
// in state 9 one finger paints the mask and two zoom the view.
class CanvasGesturesTest : public CanvasTest {
protected:
    // A phone of 375 x 667 points, so that touches can begin above the band.
    void SetUp() override {
        CanvasTest::SetUp();
        useDevice(testsupport::phoneProfile(), 2.0f);
    }
    // Looked up on every call rather than kept, so the tests follow the canvas when the current
    // layer changes or a case sets the device again.
    TZEffectLayerPtr layer() const { return canvas_->currentEffectLayer(); }
    Point light() const { return layer()->getEffectPosition(); }
    // Two fingers down at a and b in one event, then moved in steps.
    void twoFingers(Point a, Point b, std::initializer_list<std::pair<Point, Point>> steps) {
        touches_.began({{1, a}, {2, b}});
        // Both fingers move in one event, so the canvas gets each step as a single change of
        // distance, angle and midpoint.
        for (const auto& [p, q] : steps) touches_.moved({{1, p}, {2, q}});
        touches_.ended({1, 2});
    }
    // Slot 1000 holds a shaded element of 100 x 100 points on the light.
    std::shared_ptr<SolidElement> paintableEffect() {
        writePNG(bundle_.file("white.png"), solidImage(100, 100, 255, 255, 255, 255));
        std::shared_ptr<SolidElement> element;
        // The recipe runs while replaceCurrentEffect(7) builds the effect below, and that is what
        // fills the element returned to the test.
        catalogue_->recipes[7] = [&](TZEffectLayer& l) {
            element = SolidElement::createWithFile("white.png", 1, 1, 1);
            l.addChild(element);
        };
        // The slot has to be current before the effect is replaced, so that the element lands in
        // the same slot the mask target names.
        canvas_->setCurrentEffectLayerID(1000);
        canvas_->replaceCurrentEffect(7);
        canvas_->setMaskTarget(1000);
        return element;
    }

    testsupport::TouchInjector touches_;
};

TEST_F(CanvasGesturesTest, OneFingerDragsTheLightAboveTheBandAfterItsFirstMove) {
    struct Case {
        const char* name;
        double y;
        float zoom;
        Point expected;
    };
    // Where the touch begins decides, not where it goes: the 299 case moves on to 319 and 315,
    // both above the band's edge at 300, and still leaves the light alone.
    const Case cases[] = {
        {"in the band", 299, 1, {0, 0}},
        {"at the band's edge", 300, 1, {10, -4}},
        {"zoomed in: screen points", 400, 2, {10, -4}},
    };
    const int updates = toolbar_.undoMenuUpdates;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer()->setEffectPosition({0, 0});
        // The view's recorded scale and the node's own scale are separate values; the test sets
        // both so that they agree, as they do after a real pinch.
        canvas_->setViewScale(c.zoom);
        canvas_->canvasLayer()->setScale(c.zoom);
        touches_.began(1, {100, c.y});
        touches_.moved(1, {120, c.y + 20});  // skipped
        EXPECT_EQ(light(), Point(0, 0));
        // Measured from the skipped move at (120, y + 20), not from the start, this gives (10,
        // -4). At zoom 2 the same step is expected, so the drag is not divided by the zoom.
        touches_.moved(1, {130, c.y + 16});
        touches_.ended(1);
        EXPECT_EQ(light(), c.expected);
        EXPECT_EQ(canvas_->touchState(), 0);
    }
    // One update per gesture, including the one in the band that moved nothing.
    EXPECT_EQ(toolbar_.undoMenuUpdates, updates + 3);
}

TEST_F(CanvasGesturesTest, PinchAndTwistTheEffectOrTheView) {
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<std::pair<Point, Point>> steps;  // from (150, 400), (250, 400)
        float effectScale, effectAngle, viewScale;
    };
    // The fingers start 100 points apart, so from scale 1 the result is the new distance over 100:
    // 200 gives 2, while 1600 would give 16 and is held at 5. For the view, 20 would give 0.2 and
    // is held at 0.5. The twist turns the line between the fingers from (100, 0) to (0, 100), a
    // quarter counterclockwise with y upwards, recorded as -90; the distance stays 100, so the
    // scale does not change.
    const Case cases[] = {
        {"effect pinch out", 0, {{{100, 400}, {300, 400}}}, 2.0f, 0, 1},
        {"effect pinch stops at 5", 0,
         {{{100, 400}, {300, 400}}, {{0, 400}, {400, 400}}, {{-600, 400}, {1000, 400}}}, 5.0f, 0, 1},
        {"effect pinch stops at 0.1", 0, {{{195, 400}, {205, 400}}}, 0.1f, 0, 1},
        {"effect twist a quarter", 0, {{{200, 350}, {200, 450}}}, 1.0f, -90, 1},
        {"view pinch in stops at 0.5", 1, {{{190, 400}, {210, 400}}}, 1.0f, 0, 0.5f},
        {"view pinch out stops at 5", 1, {{{0, 400}, {375, 400}}, {{-300, 400}, {700, 400}}}, 1.0f, 0, 5.0f},
        {"zoom mode twist turns nothing", 1, {{{200, 350}, {200, 450}}}, 1.0f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case counts on starting from scale 1 and angle 0; the 5 left by the second case
        // would otherwise spoil the 0.1 expected of the third.
        useDevice(testsupport::phoneProfile(), 2.0f);
        canvas_->setMainViewState(c.mode);
        touches_.began({{1, {150, 400}}, {2, {250, 400}}});
        EXPECT_EQ(canvas_->touchState(), 3);
        for (const auto& [p, q] : c.steps) touches_.moved({{1, p}, {2, q}});
        touches_.ended({1, 2});
        EXPECT_FLOAT_EQ(layer()->getCustomScale(), c.effectScale);
        EXPECT_FLOAT_EQ(layer()->getCustomRotation(), c.effectAngle);
        EXPECT_FLOAT_EQ(canvas_->viewScale(), c.viewScale);
        EXPECT_FLOAT_EQ(float(canvas_->canvasLayer()->scale()), c.viewScale);
    }
}

TEST_F(CanvasGesturesTest, PinchContinuesFromTheLastBeganOutsideTheBandAndKeepsItsScaleOnZeroDistance) {
    // A pinch to 2, then one beginning in the band: it goes on from 2.
    twoFingers({150, 400}, {250, 400}, {{{100, 400}, {300, 400}}});
    ASSERT_FLOAT_EQ(layer()->getCustomScale(), 2.0f);
    // Set between the gestures to show that a pinch beginning in the band does not read the
    // layer's scale again. The 3 expected below equals the remembered 2 plus the relative growth
    // (200 - 100) / 100; going on from this 1 would give 2.
    layer()->setCustomScale(1.0f);
    twoFingers({150, 100}, {250, 100}, {{{100, 100}, {300, 100}}});
    EXPECT_FLOAT_EQ(layer()->getCustomScale(), 3.0f);

    // Two fingers on one spot: no step, no NaN in the record.
    layer()->setCustomScale(1.5f);
    // A non-zero angle, so that a reset to 0 would show as well as a wrong turn.
    layer()->setCustomRotation(10);
    twoFingers({200, 400}, {200, 400}, {{{150, 400}, {250, 400}}});
    EXPECT_FLOAT_EQ(layer()->getCustomScale(), 1.5f);
    EXPECT_FLOAT_EQ(layer()->getCustomRotation(), 10);
    // The same rule asked of the helper directly: with a zero among the distances it hands back
    // the scale it was given.
    EXPECT_FLOAT_EQ(canvas_->getTouchScale(1.5f, 20, 0), 1.5f);
}

TEST_F(CanvasGesturesTest, LiftingOrCancellingAFingerEndsTheGesture) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "lifted");
        layer()->setEffectPosition({0, 0});
        touches_.began({{1, {150, 400}}, {2, {250, 400}}});
        // Both fingers move by 10, so distance and angle stay as they were and only the midpoint
        // carries the light, already on this first move.
        touches_.moved({{1, {160, 400}}, {2, {260, 400}}});
        const Point after = light();
        EXPECT_EQ(after, Point(10, 0));
        if (cancel) touches_.cancelled(1);
        else touches_.ended(1);
        EXPECT_EQ(canvas_->touchState(), 0);
        // Two moves are needed here: a fresh one-finger drag skips its first, so a single move
        // would leave the light in place even if the remaining finger had taken over.
        touches_.moved(2, {280, 420});
        touches_.moved(2, {300, 440});
        EXPECT_EQ(light(), after) << "the remaining finger does nothing";
        touches_.ended(2);
    }
}

TEST_F(CanvasGesturesTest, ZoomModePansTheView) {
    canvas_->setMainViewState(1);
    touches_.began(1, {100, 400});
    touches_.moved(1, {110, 400});
    touches_.moved(1, {130, 390});
    touches_.ended(1);
    // The step from (110, 400) to (130, 390); the skipped first move adds nothing. The layer's
    // position is the window centre (187.5, 333.5) plus this shift.
    EXPECT_EQ(canvas_->viewShift(), Point(20, -10));
    EXPECT_EQ(canvas_->canvasLayer()->position(), Point(187.5 + 20, 333.5 - 10));
    EXPECT_EQ(light(), Point(0, 0));
    EXPECT_EQ(canvas_->transformPoint({30, 40}), Point(30, 40));
}

TEST_F(CanvasGesturesTest, MaskPanelPaintsWithOneFingerAndZoomsWithTwo) {
    auto element = paintableEffect();
    ASSERT_TRUE(element);
    toolbar_.state = 9;
    // Zoomed to 2 and panned by (20, 10): the canvas point is unscaled from
    // the canvas centre.
    canvas_->setViewScale(2);
    canvas_->canvasLayer()->setScale(2);
    canvas_->setViewShift({20, 10});
    // The centre (187.5, 333.5) plus the shift (20, 10), set by hand to match the record.
    canvas_->canvasLayer()->setPosition({207.5, 343.5});
    // Painting takes the offset from the canvas centre over the zoom: (227.5 - 207.5) / 2 = 10 and
    // (363.5 - 343.5) / 2 = 10. The last move gives 40 / 2 = 20 across, and the skipped one would
    // have been (15, 10).
    touches_.began(1, {227.5, 363.5});
    touches_.moved(1, {237.5, 363.5});
    touches_.moved(1, {247.5, 363.5});
    // The stroke exists on its own while the finger is down and is found in the brush data once it
    // lifts.
    ASSERT_NE(layer()->brushStroke(), nullptr);
    EXPECT_TRUE(element->currentCursor()->visible());
    touches_.ended(1);
    ASSERT_EQ(layer()->brushDataArray().size(), 1u);
    const auto& stroke = *layer()->brushDataArray()[0];
    ASSERT_EQ(stroke.points.size(), 2u) << "the start and the second move";
    EXPECT_EQ(stroke.points[0], Point(10, 10));
    EXPECT_EQ(stroke.points[1], Point(20, 10));
    EXPECT_EQ(stroke.viewScale, 2);
    EXPECT_EQ(light(), Point(0, 0));
    EXPECT_FALSE(element->currentCursor()->visible());

    // After a final render the zoom is 1 again and a pinch starts from there.
    ASSERT_NE(canvas_->renderFlare(), nullptr);
    ASSERT_EQ(canvas_->viewScale(), 1);
    // The main view state was not set to 1: the open mask panel alone sends the pinch to the view.
    // The distance grows from 100 to 150, hence 1.5, and no stroke is added.
    twoFingers({150, 400}, {250, 400}, {{{125, 400}, {275, 400}}});
    EXPECT_FLOAT_EQ(canvas_->viewScale(), 1.5f);
    EXPECT_FLOAT_EQ(layer()->getCustomScale(), 1.0f) << "the effect keeps its size";
    EXPECT_EQ(canvas_->viewShift(), Point(0, 0)) << "no pan: the midpoint stayed";
    EXPECT_EQ(layer()->brushDataArray().size(), 1u);
    EXPECT_TRUE(canvas_->canUndo());
}

TEST_F(CanvasGesturesTest, PanelLiftIsCappedAndGoesDownForTallPhotos) {
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {{"wide photo: capped at 0.2 H", 300, 100}, {"tall photo: moved down", 100, 300}};
    const double H = 667;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZImagePtr photo = install(solidImage(c.w, c.h, 10, 20, 30, 255));
        canvas_->updateViewScale();
        const double h = photo->contentSize().height * photo->scaleY();
        // Half the free height less 80, at most 133.4 here. A photo 125 points high would give 271
        // - 80 = 191 and be capped; one over 507 high gives a negative value, so the view goes
        // down.
        const double expected = std::min((H - h) / 2 - 80, 0.2 * H);
        // Makes sure the tall case really reaches the downward move.
        if (c.h > c.w) {
            EXPECT_LT(expected, 0);
        }
        canvas_->panelViewShift();
        EXPECT_NEAR(canvas_->viewShift().y, expected, 1e-9);
        EXPECT_LE(canvas_->viewShift().y, 0.2 * H);
        EXPECT_EQ(canvas_->canvasLayer()->position(), Point(187.5, 333.5 + expected));
        canvas_->panelViewReset();
        EXPECT_EQ(canvas_->viewShift(), Point(0, 0));
        EXPECT_EQ(canvas_->canvasLayer()->position(), Point(187.5, 333.5));
    }
    // Zoomed in, neither the lift nor the reset moves the view.
    canvas_->setViewScale(2);
    canvas_->setViewShift({5, 6});
    canvas_->panelViewShift();
    canvas_->panelViewReset();
    EXPECT_EQ(canvas_->viewShift(), Point(5, 6));
}

TEST_F(CanvasGesturesTest, DisabledCanvasIgnoresTouches) {
    auto drag = [&] {
        touches_.began(1, {100, 400});
        touches_.moved(1, {110, 400});
        touches_.moved(1, {120, 400});
        touches_.ended(1);
    };
    canvas_->enableCanvas(false);
    drag();
    EXPECT_EQ(light(), Point(0, 0));
    canvas_->enableCanvas(true);
    // The same drag now works, so the zero above came from the disabled canvas; exactly 10 also
    // shows that the ignored drag left nothing behind.
    drag();
    EXPECT_EQ(light(), Point(10, 0));
}

} // namespace
