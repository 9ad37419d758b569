// The value slider: the range setters and their events, clamping with the
// label showing the request, the claim rule, the drag's event order and the
// end of a drag by release or cancellation.
#include <cmath>
#include <limits>

#include "editor/GzControlSlider.h"
#include "platform/engine/Layer.h"
#include "platform/foundation/Log.h"
#include "tests/editor/ControlsTestSupport.h"

using namespace engine;

namespace {

// Fixture around one default slider with the range 0 to 1. Its handlers log what the slider sends,
// so tests can compare whole event sequences and not just the final state.
class SliderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        makeSlider();
    }
    // Also called inside the table test on ranges, so it empties both logs before it replaces the
    // slider; otherwise a case would see its predecessor's events.
    void makeSlider() {
        events.clear(), values.clear();
        slider = GzControlSlider::createSlider();
        ASSERT_NE(slider, nullptr);
        // One handler per event bit, so an entry in the log is a single number: 1 for touch down,
        // 256 for a changed value and 128 for touch cancel.
        for (ControlEvents bit : {ControlEventTouchDown, ControlEventValueChanged, ControlEventTouchCancel})
            slider->addTargetWithActionForControlEvents(
                [this, bit](Control&) {
                    events.push_back(int(bit));
                    // The value is read while the handler runs, which shows that the slider has
                    // stored the new value before it sends the event.
                    values.push_back(slider->value());
                },
                bit);
    }
    // Slider in a panel layer, centred at (160, 100).
    void show() {
        panel = Layer::create();
        panel->addChild(slider);
        slider->setPosition({160, 100});
        scene_->addChild(panel);
    }
    // Goes through the slider's own transform, so a touch can be given in slider space and still
    // land on the same spot when the slider is turned.
    Point world(Point local) const { return slider->convertToWorldSpace(local); }
    double thumbX() const { return slider->thumbSprite()->position().x; }
    // The value range is spread over the track's width: the thumb's x is width * (value - minimum)
    // / (maximum - minimum).
    double width() const { return slider->backgroundSprite()->contentSize().width; }

    GzControlSliderPtr slider;
    LayerPtr panel;
    // The two logs run in parallel: values[i] is the slider's value at the moment events[i] was
    // sent.
    std::vector<int> events;
    std::vector<float> values;
};

TEST_F(SliderTest, IsBuiltFromTrackProgressThumbGlowAndAHiddenLabel) {
    const Size track = slider->backgroundSprite()->contentSize(), knob = slider->thumbSprite()->contentSize();
    // The slider takes the larger of track and knob in each direction, so a knob taller than the
    // track still lies within the slider's height.
    EXPECT_EQ(slider->contentSize(), Size(std::max(track.width, knob.width), std::max(track.height, knob.height)));
    EXPECT_EQ(slider->progressSprite()->contentSize(), Size(0, track.height));  // cut at value 0
    EXPECT_FLOAT_EQ(slider->thumbSprite()->scale(), 0.8f);
    ASSERT_NE(slider->glowSprite(), nullptr);
    EXPECT_FALSE(slider->glowSprite()->visible());
    // Additive blending: the glow brightens what is under it and does not cover it.
    EXPECT_EQ(slider->glowSprite()->blendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(slider->valueLabel()->string(), "0.0");
    EXPECT_EQ(slider->valueLabel()->opacity(), 0);
    EXPECT_EQ(slider->valueLabel()->rotation(), 90);
    EXPECT_EQ(slider->onThumbTintColor(), (Color3B{166, 166, 166}));
    EXPECT_TRUE(slider->isEnabled());

    // The factories return null and log the reason when a sprite is lacking. In the first call the
    // progress image cannot be loaded; in the second all three sprites are null and the background
    // is the one reported.
    foundation::Log::Capture log;
    EXPECT_EQ(GzControlSlider::sliderWithBackgroundFile("sliderTrack.png", "none.png", "sliderHandle.png"), nullptr);
    EXPECT_TRUE(log.contains("Progress sprite must be not nil"));
    EXPECT_EQ(GzControlSlider::sliderWithBackgroundSprite(nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("Background sprite must be not nil"));
}

// Setting one bound moves the value to the other bound and sends one event. Minimum 0.33 sends 1,
// the maximum, and maximum 5 then sends 0.33. A bound that crosses its partner pushes it 1 away:
// minimum 3 on 0 to 1 makes the range 3 to 4 and the value 4.
TEST_F(SliderTest, RangeSettersSetTheOtherBoundAndSendAValueEventEach) {
    struct Case {
        const char* what;
        std::function<void(GzControlSlider&)> apply;
        float min, max, value;
        std::vector<float> sent;
    } cases[] = {
        {"minimum 0.33 then maximum 5",
         [](GzControlSlider& s) { s.setMinimumValue(0.33f), s.setMaximumValue(5); }, 0.33f, 5, 0.33f, {1, 0.33f}},
        {"minimum 3 on 0-1", [](GzControlSlider& s) { s.setMinimumValue(3); }, 3, 4, 4, {4}},
        {"maximum -2 on 0-1", [](GzControlSlider& s) { s.setMaximumValue(-2); }, -3, -2, -3, {-3}},
        {"minimum below the maximum", [](GzControlSlider& s) { s.setMinimumValue(0.5f); }, 0.5f, 1, 1, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeSlider();
        c.apply(*slider);
        EXPECT_FLOAT_EQ(slider->minimumValue(), c.min);
        EXPECT_FLOAT_EQ(slider->maximumValue(), c.max);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_EQ(values, c.sent);
        // Range changes send value events and no touch events, one for each value in the list.
        EXPECT_EQ(events, std::vector<int>(c.sent.size(), 256));
    }
}

TEST_F(SliderTest, AValueOutsideTheRangeIsClampedWhileTheLabelShowsTheRequest) {
    slider->setMaximumValue(5);
    // The range setter has just sent an event of its own, so the log is emptied before the three
    // calls that are counted at the end.
    events.clear();
    slider->setValue(7);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    // 7 is stored as 5, so thumb and progress fill the whole track, while the label keeps the
    // number that was asked for.
    EXPECT_DOUBLE_EQ(thumbX(), width());
    EXPECT_DOUBLE_EQ(slider->progressSprite()->textureRect().size.width, width());
    EXPECT_EQ(slider->valueLabel()->string(), "7.0");
    EXPECT_EQ(slider->valueLabel()->opacity(), 0);  // idle: text only

    slider->setValue(1.25f);
    // 1.25 on a range of 0 to 5 is a quarter of the track. The label reads "1.2" because 1.25 is
    // an exact tie in binary and formatting rounds it to the even digit.
    EXPECT_DOUBLE_EQ(thumbX(), width() / 4);
    EXPECT_EQ(slider->progressSprite()->contentSize(), Size(width() / 4, slider->progressSprite()->contentSize().height));
    EXPECT_EQ(slider->valueLabel()->string(), "1.2");

    // Not a number lands on the minimum.
    slider->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->value(), 0);
    EXPECT_DOUBLE_EQ(thumbX(), 0);
    EXPECT_EQ(slider->valueLabel()->string(), "0.0");
    EXPECT_EQ(events, (std::vector<int>{256, 256, 256}));

    // Silent: clamped, laid out and labelled, no event; bounds that are not
    // finite are refused.
    slider->setValueSilent(-3);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->valueLabel()->string(), "0.0");
    foundation::Log::Capture log;
    slider->setMinimumValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(slider->minimumValue(), 0);
    // Still three: the silent setter sends nothing, and a refused bound changes neither the range
    // nor the value.
    EXPECT_EQ(events.size(), 3u);
}

// Compares the label's texture, not just its text. 0.51 and 0.54 both print as "0.5", so the
// texture must be the same object; 0.56 prints as "0.6" and needs a new one.
TEST_F(SliderTest, TheLabelIsDrawnAgainOnlyWhenItsTextChanges) {
    slider->setValue(0.51f);
    const auto texture = slider->valueLabel()->texture();
    slider->setValue(0.54f);  // "0.5" both times
    EXPECT_EQ(slider->valueLabel()->texture(), texture);
    slider->setValue(0.56f);
    EXPECT_NE(slider->valueLabel()->texture(), texture);
    EXPECT_EQ(slider->valueLabel()->string(), "0.6");
}

TEST_F(SliderTest, ClaimsATouchNearTheThumbOnAnEnabledShownSlider) {
    show();
    // A touch has to pass two tests: it lies in the slider's box, widened by half a thumb at the
    // ends, and within a fifth of the slider's width from the thumb. A claimed touch takes the
    // value along at once, clamped at the ends.
    const double h = slider->contentSize().height, reach = 0.2 * slider->contentSize().width;
    const double half = slider->thumbSprite()->contentSize().width / 2;
    struct Case {
        const char* what;
        float rotation, value;
        Point local;  // slider space
        bool claimed;
        float valueAfter;
    } cases[] = {
        {"on the thumb", 0, 0.5f, {width() / 2, h / 2}, true, 0.5f},
        {"within reach", 0, 0.5f, {width() / 2 + reach - 1, h / 2}, true, float((width() / 2 + reach - 1) / width())},
        {"beyond reach", 0, 0.5f, {width() / 2 + reach + 1, h / 2}, false, 0.5f},
        {"left of the track, in the widened box", 0, 0, {-half + 1, h / 2}, true, 0},
        {"right of the track, in the widened box", 0, 1, {width() + half - 1, h / 2}, true, 1},
        {"beyond the widened box", 0, 0, {-half - 1, h / 2}, false, 0},
        {"turned -90, beyond the end", -90, 0, {-half + 1, h / 2}, true, 0},
        {"turned 90, beyond the end", 90, 1, {width() + half - 1, h / 2}, true, 1},
        {"turned 45, on the track", 45, 0, {2, h / 2}, true, float(2 / width())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        slider->setRotation(c.rotation);
        slider->setValue(c.value);
        // Cleared after the value is set, because that call sends an event too and would look like
        // a claim.
        events.clear();
        // A touch the slider declines falls through to the canvas, so the canvas count rises by
        // one exactly when the slider stays silent.
        const int fallen = canvas_->began;
        touches_.began(1, world(c.local));
        EXPECT_EQ(!events.empty(), c.claimed);
        EXPECT_EQ(canvas_->began - fallen, c.claimed ? 0 : 1);
        EXPECT_NEAR(slider->value(), c.valueAfter, 1e-5);
        touches_.ended(1);
    }

    // Turned 45 degrees the box is not widened: just left of it, near the
    // thumb, is declined where the unturned slider claims.
    for (float turn : {0.0f, 45.0f}) {
        slider->setRotation(turn);
        slider->setValue(0);
        events.clear();
        const Rect box = slider->boundingBox();
        // The touch is 2 points left of the box and level with the track's left end, where the
        // thumb sits at value 0. It is therefore near the thumb in both turns, and the widening
        // alone decides.
        Point leftEnd = panel->convertToNodeSpace(world({0, h / 2}));
        touches_.began(1, panel->convertToWorldSpace({box.origin.x - 2, leftEnd.y}));
        EXPECT_EQ(events.empty(), turn == 45.0f) << turn;
        touches_.ended(1);
    }
}

TEST_F(SliderTest, DisabledOrHiddenSlidersClaimNothing) {
    show();
    slider->setValue(0.5f);
    // The middle of the thumb is a spot an enabled, visible slider would claim, so a declined tap
    // is due to the state alone.
    const Point thumb = world(slider->thumbSprite()->position());
    slider->setEnabled(false);
    EXPECT_EQ(slider->thumbSprite()->opacity(), 128);
    events.clear();
    touches_.tap(1, thumb);
    slider->setEnabled(true);
    EXPECT_EQ(slider->thumbSprite()->opacity(), 255);
    // Hiding the parent must count as well: the slider's own flag is still true here.
    panel->setVisible(false);
    touches_.tap(2, thumb);
    panel->setVisible(true);
    slider->setVisible(false);
    touches_.tap(3, thumb);
    EXPECT_TRUE(events.empty());
    // The three taps, on a disabled slider, in a hidden panel and on a hidden slider, all reached
    // the canvas.
    EXPECT_EQ(canvas_->began, 3);
}

TEST_F(SliderTest, ADragSendsItsEventsInOrderAndTheLabelFadesAfterTheRelease) {
    show();
    slider->setValue(0.5f);
    events.clear(), values.clear();
    const double y = slider->contentSize().height / 2;
    // 10 points off the thumb, so the touch changes the value at once. That is why the value
    // event, 256, comes before touch down, 1.
    touches_.began(1, world({width() / 2 + 10, y}));
    EXPECT_EQ(events, (std::vector<int>{256, 1}));
    EXPECT_TRUE(slider->isSelected());
    EXPECT_TRUE(slider->valueUpdating());
    EXPECT_TRUE(slider->glowSprite()->visible());
    EXPECT_EQ(slider->valueLabel()->opacity(), GzControlSlider::kLabelDragOpacity);
    EXPECT_DOUBLE_EQ(slider->glowSprite()->position().x, thumbX());

    // A second finger near the thumb does not start another drag.
    touches_.began(2, world({width() / 2 + 12, y}));
    EXPECT_EQ(events.size(), 2u);
    // The second finger is declined and goes on to the canvas, while the drag stays with the
    // first.
    EXPECT_EQ(canvas_->began, 1);
    touches_.ended(2);

    touches_.moved(1, world({width() * 0.75, y}));
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(slider->valueLabel()->string(), "0.8");
    EXPECT_EQ(slider->valueLabel()->opacity(), GzControlSlider::kLabelDragOpacity);
    touches_.ended(1);
    // The release sends one more value event with the final value and then 128, so the log ends
    // 256, 128 after the move's single 256.
    EXPECT_EQ(events, (std::vector<int>{256, 1, 256, 256, 128}));
    EXPECT_FLOAT_EQ(values.back(), 0.75f);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_FALSE(slider->valueUpdating());
    EXPECT_FALSE(slider->glowSprite()->visible());
    EXPECT_EQ(slider->thumbSprite()->color(), (Color3B{255, 255, 255}));

    // Half a second after the release the label is part way through its fade, neither at drag
    // opacity nor gone.
    step(0.5f);
    EXPECT_GT(slider->valueLabel()->opacity(), 0);
    EXPECT_LT(slider->valueLabel()->opacity(), GzControlSlider::kLabelDragOpacity);
    // A drag that starts during the fade keeps its label up.
    touches_.began(3, world({width() * 0.75, y}));
    // With the half second before, 1.1 seconds have passed since the first release. A fade left
    // running would have reached 0 by now, so the new drag must have stopped it.
    step(0.6f);
    EXPECT_EQ(slider->valueLabel()->opacity(), GzControlSlider::kLabelDragOpacity);
    touches_.ended(3);
    step(1.1f);
    EXPECT_EQ(slider->valueLabel()->opacity(), 0);
}

TEST_F(SliderTest, ACancelledTouchEndsTheDragAsALiftedFingerDoes) {
    show();
    const double y = slider->contentSize().height / 2;
    touches_.began(1, world({0, y}));
    touches_.moved(1, world({20, y}));
    events.clear();
    touches_.cancelled(1);
    // The same closing pair as for a release, so listeners that wait for 128 learn of the end
    // either way.
    EXPECT_EQ(events, (std::vector<int>{256, 128}));
    EXPECT_FALSE(slider->isSelected());
    EXPECT_FALSE(slider->glowSprite()->visible());
    step(1.1f);
    EXPECT_EQ(slider->valueLabel()->opacity(), 0);
    // The next finger drags again.
    events.clear();
    touches_.began(2, world({20, y}));
    EXPECT_EQ(events, (std::vector<int>{256, 1}));
    // So does a slider that left the scene mid-drag and came back.
    panel->removeFromParent();
    scene_->addChild(panel);
    EXPECT_FALSE(slider->isSelected());
    events.clear();
    touches_.began(3, world({20, y}));
    EXPECT_EQ(events, (std::vector<int>{256, 1}));
}

TEST_F(SliderTest, AnAnimatedValueMovesTheThumbOverAFifthOfASecond) {
    scene_->addChild(slider);
    slider->setValue(1, true);
    // The value and its single event come at once; only the thumb lags behind, still at 0 until
    // frames are stepped. Listeners thus get the final value and no stream of intermediate ones.
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(events, (std::vector<int>{256}));
    EXPECT_DOUBLE_EQ(thumbX(), 0);
    step(0.1f);
    EXPECT_GT(thumbX(), 0);
    EXPECT_LT(thumbX(), width());
    // 0.1 and 0.15 add up to 0.25 seconds, past the 0.2 the movement takes, so the thumb must
    // stand exactly at the end.
    step(0.15f);
    EXPECT_DOUBLE_EQ(thumbX(), width());
    EXPECT_FLOAT_EQ(slider->animatedValue(), 1);
}

} // namespace
