// The effect editor: the columns the record's flags choose, the slider
// mappings (the log scale included), the tint conversions and the wheel,
// reset, the empty-slot state, the catch-all and the scroll, and the record
// shared with the effect layer, also after a restore.
#include <cmath>
#include <limits>

#include "gtest/gtest.h"
#include "editor/FullEditPanel.h"
#include "editor/TintColor.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/engine/Director.h"
#include "tests/editor/PanelTestSupport.h"

using namespace engine;
using Slider = FullEditPanel::Slider;

namespace {

// The archive classes of the session's effect layers.
foundation::ArchiveClasses layerClasses() {
    // Both restore tests hand this list to the unarchiver, which rebuilds layers of these classes
    // from the saved bytes. The layer comes back together with its record, so the record's class
    // has to stand here beside the layer's.
    return {foundation::archiveClass<TZEffectLayer>(), foundation::archiveClass<TZElementProperties>(),
            foundation::archiveClass<BrushData>()};
}

// Fixture for the panel tests. The panel edits the very record it is opened on, so a test moves a
// control and then reads the field, or writes the field, calls setEffectProperties and reads the
// control.
class FullEditPanelTest : public PanelTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then effects 7 and 8 get their recipes. Tests that call
        // placeEffect with 7 or 8 depend on these two, because the recipe's support flags end up
        // in the placed layer's record.
        PanelTest::SetUp();
        recipe(7, &TZEffectLayer::setSmokeObjectSupport);  // opacity support
        recipe(8, &TZEffectLayer::setBlendAddSupport);     // a light that adds
    }
    // A panel on the record, shown in the scene, wired to the canvas.
    FullEditPanelPtr open(std::shared_ptr<TZElementProperties> record) {
        // The record is shared, not copied: callers keep their own pointer and see the panel's
        // edits through it. The canvas and the toolbar are wired before the panel enters the
        // scene, and the toolbar counts the panel's requests to close.
        FullEditPanelPtr panel = FullEditPanel::initWithProperties(std::move(record));
        panel->setMainLayer(canvas_);
        panel->setInterfaceLayer(&panelToolbar_);
        scene_->addChild(panel, 100, 3);
        return panel;
    }
    // Builds a record whose support flags are set by position, in the order fog, opacity, blur,
    // glow, flip, element, blend. The other fields keep their defaults, so scale starts at 1. Take
    // care with the order at the call sites: seven bare booleans swap without a compile error.
    static std::shared_ptr<TZElementProperties> flags(bool fog, bool opacity, bool blur, bool glow, bool flip,
                                                      bool element, bool blend) {
        auto r = std::make_shared<TZElementProperties>();
        r->fogSupport = fog, r->opacitySupport = opacity, r->blurSupport = blur, r->glowSupport = glow;
        r->flipSupport = flip, r->elementSupport = element, r->blendSupport = blend;
        return r;
    }
    // Returns the column labels from left to right. A column of buttons has an empty label, which
    // is why the expected lists contain "".
    static std::vector<std::string> labels(const FullEditPanel& panel) {
        std::vector<std::string> out;
        for (const auto& c : panel.columns()) out.push_back(c.label);
        return out;
    }
};

// Opens a panel for four flag sets and compares the whole row, since a flag can add a column and
// also remove others: with blur and flip set, SAT stands where ASPECT, SOURCE and ARTIFACTS appear
// in the case without flags.
TEST_F(FullEditPanelTest, FlagsChooseTheColumnsEightyFivePointsApartWithTheWheelLast) {
    struct Case {
        const char* what;
        std::shared_ptr<TZElementProperties> record;
        std::vector<std::string> columns;
        // With fog or opacity set, the second column drives gamma; in the two cases without them
        // it drives brightness. The label is the same both ways, so the slider itself has to be
        // named here.
        Slider brightnessColumn;  // the slider under the first "BRIGHTNESS"
        float brightnessMax;
    } cases[] = {
        {"fog and glow", flags(true, false, false, true, false, false, false),
         {"SCALE", "BRIGHTNESS", "FOG", "OPACITY", "ASPECT", "GLOW", "SOURCE", "ARTIFACTS", "COLOR"}, Slider::Gamma, 2},
        {"blur and flip", flags(false, false, true, false, true, false, false),
         {"SCALE", "BRIGHTNESS", "BLUR", "SAT", "", "COLOR"}, Slider::Brightness, 2},
        {"opacity, element and blend", flags(false, true, false, false, false, true, true),
         {"SCALE", "BRIGHTNESS", "OPACITY", "ASPECT", "", "COLOR"}, Slider::Gamma, 2},
        {"nothing", flags(false, false, false, false, false, false, false),
         {"SCALE", "BRIGHTNESS", "ASPECT", "SOURCE", "ARTIFACTS", "COLOR"}, Slider::Brightness, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FullEditPanelPtr panel = open(c.record);
        EXPECT_EQ(labels(*panel), c.columns);
        // Columns are evenly spaced whatever they hold: the first is at 43, the second at 128, and
        // the ninth of the fog and glow case at 43 + 8 * 85 = 723.
        for (size_t k = 0; k < panel->columns().size(); ++k) EXPECT_FLOAT_EQ(panel->columns()[k].x, 43 + 85.0f * k);
        // A slider whose column was not built is null, so the assertion has to stand before the
        // position and range are read.
        const GzControlSliderPtr& brightness = panel->slider(c.brightnessColumn);
        ASSERT_NE(brightness, nullptr);
        EXPECT_FLOAT_EQ(brightness->position().x, 43 + 85);
        EXPECT_FLOAT_EQ(brightness->maximumValue(), c.brightnessMax);
        // Both items are built on demand: the pointers stay null when the record lacks the flag,
        // and callers have to check before they use them.
        EXPECT_EQ(panel->flipXItem() != nullptr, c.record->flipSupport);
        EXPECT_EQ(panel->opaqueButton() != nullptr, c.record->blendSupport);

        // The wheel: left edge 5 points left of its column, top edge at 270.
        const float x = panel->columns().back().x;
        const MegaJoystickSkinnedBasePtr& wheel = panel->colorWheel();
        // The content size is unscaled, so half the width on screen needs the wheel's scale as
        // well. The position is the wheel's centre; subtracting this half gives the left edge, and
        // the same sum with the height gives the top.
        const double half = wheel->contentSize().width * 0.5 * wheel->scale();
        EXPECT_NEAR(wheel->position().x - half, x - 5, 1e-4);
        EXPECT_NEAR(wheel->position().y + wheel->contentSize().height * 0.5 * wheel->scale(), 270, 1e-4);
        // The row's width follows from the last column, and the cast drops the fraction. For nine
        // columns, 723 + 255 + 85 - 25.5 is 1037.5, which becomes 1037.
        EXPECT_EQ(panel->lensMenuWidth(), int32_t(x + 255 + 85 - 25.5f));
        // The panel leaves the scene before the next case opens its own, so two panels never stand
        // in the row's place at once.
        panel->removeFromParent(true);
    }
}

// With fog on, two columns could be mistaken for each other: "BRIGHTNESS" edits gamma, while the
// brightness field has its own slider with a range that ends at 1 instead of 2.
TEST_F(FullEditPanelTest, FogColumnsDriveGammaAndBrightnessThroughTheirOwnSliders) {
    auto r = flags(true, false, false, false, false, false, false);
    // Three different values, none of them a bound, so that a slider wired to the wrong field
    // shows up at once. Fog is set to prove that moving the other two sliders leaves it alone.
    r->gamma = 1.5f, r->brightness = 0.25f, r->fog = 0.4f;
    FullEditPanelPtr panel = open(r);
    EXPECT_FLOAT_EQ(panel->sliderGamma()->value(), 1.5f);
    EXPECT_FLOAT_EQ(panel->sliderBrightness()->value(), 0.25f);
    EXPECT_FLOAT_EQ(panel->sliderBrightness()->maximumValue(), 1);
    panel->sliderGamma()->setValue(0.5f);
    panel->sliderBrightness()->setValue(3);  // clamped to the opacity's 1
    EXPECT_FLOAT_EQ(r->gamma, 0.5f);
    EXPECT_FLOAT_EQ(r->brightness, 1);
    EXPECT_FLOAT_EQ(r->fog, 0.4f);
}

// The field is 10 to the power of (slider - 1). Slider 0 gives 0.1, 1 gives 1, 1.5 gives the
// square root of 10, about 3.16, and 2 gives 10, so equal steps of the thumb multiply the size by
// equal factors.
TEST_F(FullEditPanelTest, ScaleAndAspectSlidersAreLogarithmic) {
    auto r = flags(false, false, false, false, false, false, false);
    FullEditPanelPtr panel = open(r);
    EXPECT_FLOAT_EQ(panel->sliderScale()->value(), 1);  // scale 1 sits in the middle
    panel->sliderScale()->setValue(2);
    EXPECT_NEAR(r->scaleXY, 10, 1e-4);
    panel->sliderScale()->setValue(0);
    EXPECT_NEAR(r->scaleXY, 0.1, 1e-6);
    panel->sliderAspect()->setValue(1.5f);
    EXPECT_NEAR(r->aspectRatio, std::sqrt(10.0), 1e-4);

    // Out of range on opening: clamped and written back.
    r->scaleXY = 20, r->aspectRatio = 0.01f;
    // Scale 20 would need the slider at log10(20) + 1, about 2.3; it stops at 2 and the record
    // becomes 10. Aspect 0.01 would need -1; it stops at 0 and the record becomes 0.1.
    panel->setEffectProperties(r);
    EXPECT_FLOAT_EQ(panel->sliderScale()->value(), 2);
    EXPECT_NEAR(r->scaleXY, 10, 1e-4);
    EXPECT_NEAR(r->aspectRatio, 0.1, 1e-6);
}

// Zero and negative numbers have no logarithm, so no slider position stands for them. This is the
// exception to the write-back above: opening the panel must not replace such a value with 0.1.
TEST_F(FullEditPanelTest, NonPositiveLogFieldLeavesTheRecordAsItWas) {
    for (float bad : {0.0f, -2.0f}) {
        SCOPED_TRACE(bad);
        auto r = flags(false, false, false, false, false, false, false);
        r->scaleXY = bad, r->aspectRatio = bad;
        FullEditPanelPtr panel = open(r);
        // Compared exactly, because the field must not be written at all; a trip through the
        // logarithm and back would already change it.
        EXPECT_EQ(r->scaleXY, bad);
        EXPECT_EQ(r->aspectRatio, bad);
        // The thumb still needs a real position: it rests at the low end, and neither infinity nor
        // a NaN may reach the slider.
        EXPECT_FLOAT_EQ(panel->sliderScale()->value(), 0);
        EXPECT_TRUE(std::isfinite(panel->sliderAspect()->value()));
        panel->removeFromParent(true);
    }
}

// Hue is in degrees and the brightest channel is always 1 in these results, so saturation only
// lowers the others: hue 240 at 0.5 gives blue 1 with red and green at 1 - 0.5. Hue wraps, so 840
// equals 120, and a saturation below 0 counts as 0, which is white.
TEST(TintColorTest, HueAndSaturationToColourAndBack) {
    struct Case {
        float hue, saturation;
        TintRGB rgb;
    } cases[] = {
        {0, 1, {1, 0, 0}},         {120, 1, {0, 1, 0}}, {240, 0.5f, {0.5f, 0.5f, 1}}, {0, 0, {1, 1, 1}},
        {360, 1, {1, 0, 0}},       {300, 1, {1, 0, 1}}, {60, 0.25f, {1, 1, 0.75f}},   {200, -1, {1, 1, 1}},
        {720 + 120, 1, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << " " << c.saturation);
        const TintRGB rgb = TintColor::fromHueSaturation(c.hue, c.saturation);
        EXPECT_NEAR(rgb.r, c.rgb.r, 1e-5);
        EXPECT_NEAR(rgb.g, c.rgb.g, 1e-5);
        EXPECT_NEAR(rgb.b, c.rgb.b, 1e-5);
    }
    // The way back takes the strongest channel as reference. For (1, 0, 0.5) red leads, the hue is
    // 60 * (0 - 0.5) / 1 = -30, and it is brought into range as 330. Greys and black have no
    // spread between channels and yield 0 for both numbers, without a division by zero.
    struct Back {
        TintRGB rgb;
        float hue, saturation;
    } back[] = {
        {{0.5f, 0.5f, 1}, 240, 0.5f}, {{1, 0, 0}, 0, 1}, {{1, 0, 0.5f}, 330, 1},
        {{0, 0, 0}, 0, 0},            {{0.3f, 0.3f, 0.3f}, 0, 0},
    };
    for (const Back& b : back) {
        const HueSaturation hs = TintColor::toHueSaturation(b.rgb.r, b.rgb.g, b.rgb.b);
        EXPECT_NEAR(hs.hue, b.hue, 1e-4);
        EXPECT_NEAR(hs.saturation, b.saturation, 1e-5);
    }
}

// The thumb's angle is the hue and its distance from the centre, divided by the radius, is the
// saturation. The test goes from wheel to record first and then from record to wheel.
TEST_F(FullEditPanelTest, WheelTintsTheEffectAndShowsTheStoredTint) {
    TZEffectLayerPtr layer = placeEffect(8);
    std::shared_ptr<TZElementProperties> record = canvas_->getCurrentEffectProperties();
    FullEditPanelPtr panel = open(record);
    const MegaJoystickPtr& stick = panel->colorWheel()->joystick();
    const float r = stick->joystickRadius();
    struct Case {
        Point at;
        TintRGB rgb;
    } cases[] = {
        {{r, 0}, {1, 0, 0}},
        {{r * std::cos(2.0944f), r * std::sin(2.0944f)}, {0, 1, 0}},
        {{r / 2 * std::cos(4.18879f), r / 2 * std::sin(4.18879f)}, {0.5f, 0.5f, 1}},
        {{0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // The argument is an offset from the wheel's centre in the joystick's own units. 2.0944
        // radians are 120 degrees, pure green; 4.18879 radians are 240 degrees, and at half the
        // radius that gives the pale blue (0.5, 0.5, 1).
        stick->updateVelocity(c.at);
        EXPECT_NEAR(record->colorTintR, c.rgb.r, 1e-3);
        EXPECT_NEAR(record->colorTintG, c.rgb.g, 1e-3);
        EXPECT_NEAR(record->colorTintB, c.rgb.b, 1e-3);
    }
    // The layer must still hold the same object after the edits: a panel that swapped in a copy
    // would pass the colour checks and leave the layer unchanged.
    EXPECT_EQ(layer->elementProperties(), record);

    record->colorTintR = 0.5f, record->colorTintG = 0.5f, record->colorTintB = 1;
    // Handing the same record over again makes the controls read it afresh. The tint (0.5, 0.5, 1)
    // must put the thumb at 240 degrees and half way out, where velocity has length 0.5.
    panel->setEffectProperties(record);
    EXPECT_NEAR(stick->degrees(), 240, 1e-3);
    EXPECT_NEAR(std::hypot(stick->velocity().x, stick->velocity().y), 0.5, 1e-5);
    // Black has no hue: the thumb sits at the centre.
    record->colorTintR = record->colorTintG = record->colorTintB = 0;
    panel->setEffectProperties(record);
    EXPECT_NEAR(std::hypot(stick->velocity().x, stick->velocity().y), 0, 1e-6);
}

// Moves one control of each kind, checks that the layer's own record took the edits, and then
// checks that reset changes both that record and the controls.
TEST_F(FullEditPanelTest, EditsAreTheLayersAndResetBringsTheDefaultsBack) {
    TZEffectLayerPtr layer = placeEffect(8);
    std::shared_ptr<TZElementProperties> record = canvas_->getCurrentEffectProperties();
    FullEditPanelPtr panel = open(record);
    panel->sliderScale()->setValue(1.5f);
    panel->sliderBlur()->setValue(3);
    panel->sliderGamma()->setValue(0.4f);
    panel->flipXItem()->activate();
    panel->opaqueButton()->activate();
    // Full right is hue 0 at full saturation, pure red. Red stays at 1 as in white, so green,
    // which falls from 1 to 0, is the channel to check.
    panel->colorWheel()->joystick()->updateVelocity({panel->colorWheel()->joystick()->joystickRadius(), 0});
    EXPECT_EQ(layer->elementProperties(), record);
    EXPECT_NEAR(record->scaleXY, std::sqrt(10.0), 1e-4);
    EXPECT_FLOAT_EQ(record->blurSize, 3);
    EXPECT_TRUE(record->flipX);
    EXPECT_EQ(record->blendMode, 1);
    EXPECT_FLOAT_EQ(record->colorTintG, 0);

    panel->resetItem()->activate();
    // The expected numbers come from a newly built record, so these comparisons follow when a
    // default is changed. The slider positions further down are literals and would need changing
    // by hand.
    const TZElementProperties defaults;
    EXPECT_FLOAT_EQ(record->scaleXY, defaults.scaleXY);
    EXPECT_FLOAT_EQ(record->blurSize, defaults.blurSize);
    EXPECT_FLOAT_EQ(record->gamma, defaults.gamma);
    EXPECT_FALSE(record->flipX);
    EXPECT_FLOAT_EQ(record->colorTintG, 1);
    // Reset also has to move the controls, or the thumbs would go on showing the old edits: scale
    // 1 is slider position 1, and a white tint puts the wheel's thumb in the centre.
    EXPECT_FLOAT_EQ(panel->sliderScale()->value(), 1);
    EXPECT_FLOAT_EQ(panel->sliderBlur()->value(), 0);
    EXPECT_FLOAT_EQ(panel->sliderGamma()->value(), 1);
    EXPECT_NEAR(panel->colorWheel()->joystick()->velocity().x, 0, 1e-6);
    // The blend mode is no user parameter: the switch still shows the record's.
    EXPECT_EQ(panel->opaqueButton()->selectedIndex(), record->blendMode != 0 ? 1u : 0u);
}

// Effect id 0 means an empty slot. The record here has four slider columns besides the flip
// buttons, and the buttons go on editing the record while the sliders are off.
TEST_F(FullEditPanelTest, EmptySlotDisablesTheSlidersOnly) {
    auto r = flags(false, false, true, false, true, false, false);
    FullEditPanelPtr panel = open(r);
    panel->setEffectID(0);
    for (Slider s : {Slider::Scale, Slider::Brightness, Slider::Blur, Slider::Saturation})
        EXPECT_FALSE(panel->slider(s)->isEnabled());
    panel->flipYItem()->activate();
    EXPECT_TRUE(r->flipY);
    // A non-zero id turns the sliders on again without the panel being rebuilt.
    panel->setEffectID(12);
    EXPECT_TRUE(panel->sliderScale()->isEnabled());
}

TEST_F(FullEditPanelTest, TapAboveTheBandClosesAndTheRowScrollsOnPhonesOnly) {
    FullEditPanelPtr panel = open(flags(true, false, false, true, false, false, true));
    // A touch at height 281 is above the panel's band and asks the toolbar to close; one at height
    // 20 lies inside and must leave the count at 1.
    touches_.tap(1, {80, 281});
    EXPECT_EQ(panelToolbar_.closes, 1);
    touches_.tap(2, {80, 20});
    EXPECT_EQ(panelToolbar_.closes, 1);

    // A phone 160 points wide: the row scrolls within [160 - lensMenuWidth, 0].
    touches_.began(3, {150, 30});
    // The row follows the finger one to one: from 150 to 100 is -50.
    touches_.moved(3, {100, 30});
    EXPECT_FLOAT_EQ(float(panel->scrollLayer()->position().x), -50);
    // A pull this long would carry the row far past its end, so it stops where the last column's
    // right edge meets the screen's, which is 160 minus the row's width.
    touches_.moved(3, {-2000, 30});
    EXPECT_FLOAT_EQ(float(panel->scrollLayer()->position().x), 160.0f - float(panel->lensMenuWidth()));
    touches_.ended(3);
    ASSERT_NE(panel->moreArrow(), nullptr);
    // The arrow hangs on the panel and not on the scroll layer, so it keeps its place while the
    // row moves beneath it.
    EXPECT_EQ(panel->moreArrow()->parent(), panel.get());

    // The device is switched before the second panel is opened, so that panel is laid out for the
    // tablet: centred, without an arrow and with scrolling off.
    useIPad();
    FullEditPanelPtr pad = open(flags(true, false, false, true, false, false, true));
    // Dividing by 2.0 keeps the half point when the integer width is odd; an integer division
    // would miss the exact comparison below.
    const double centred = Director::sharedDirector().winSize().width / 2 - pad->lensMenuWidth() / 2.0;
    EXPECT_DOUBLE_EQ(pad->scrollLayer()->position().x, centred);
    touches_.began(4, {300, 30});
    touches_.moved(4, {100, 30});
    touches_.ended(4);
    // One frame passes after the drag, so that a movement applied with a delay would be seen too.
    step(0.1f);
    EXPECT_DOUBLE_EQ(pad->scrollLayer()->position().x, centred);
    EXPECT_EQ(pad->moreArrow(), nullptr);
    EXPECT_FALSE(pad->scrollEnabled());
}

// The support flags do not travel in the archive, while values such as gamma do. The canvas has to
// supply the flags again on restore, or the panel would open without the opacity column.
TEST_F(FullEditPanelTest, RestoredEffectKeepsItsOpacityColumns) {
    TZEffectLayerPtr layer = placeEffect(7);
    ASSERT_TRUE(layer->elementProperties()->opacitySupport);
    layer->elementProperties()->gamma = 1.6f;
    // Saved and restored as the session does it.
    foundation::ArchiveArray list;
    list.items.emplace_back(layer);
    foundation::ArchiveValue root =
        foundation::KeyedUnarchiver::unarchivedValue(foundation::KeyedArchiver::archivedData(list), layerClasses());
    ASSERT_NE(root.array(), nullptr);
    ASSERT_EQ(root.array()->items.size(), 1u);
    TZEffectLayerPtr restored = root.array()->items[0].objectOf<TZEffectLayer>();
    ASSERT_NE(restored, nullptr);
    // Directly after decoding the flag is off. Without this check, the later expectation could be
    // met by the archive itself and say nothing about restoreEffect.
    ASSERT_FALSE(restored->elementProperties()->opacitySupport);
    canvas_->restoreEffect(1001, restored);
    // The restored layer has to be made current first, since getCurrentEffectProperties goes by
    // the current id.
    canvas_->setCurrentEffectLayerID(1001);
    std::shared_ptr<TZElementProperties> record = canvas_->getCurrentEffectProperties();
    EXPECT_TRUE(record->opacitySupport);
    FullEditPanelPtr panel = open(record);
    EXPECT_EQ(labels(*panel), (std::vector<std::string>{"SCALE", "BRIGHTNESS", "OPACITY", "BLUR", "SAT", "", "COLOR"}));
    EXPECT_FLOAT_EQ(panel->sliderGamma()->value(), 1.6f);
}

// Compares pictures instead of fields: an edit that is lost in the archive, or applied differently
// after the restore, changes pixels even if no other test looks at that field.
TEST_F(FullEditPanelTest, EditedEffectRestoresToTheSamePicture) {
    // One flat colour, so that a pixel that differs from it can come only from the effect.
    const gfx::Image photo = solidImage(160, 240, 60, 70, 90, 255);
    install(photo);
    placeEffect(7);
    FullEditPanelPtr panel = open(canvas_->getCurrentEffectProperties());
    panel->sliderScale()->setValue(1.2f);
    panel->sliderGamma()->setValue(0.6f);
    panel->sliderBrightness()->setValue(0.7f);
    const MegaJoystickPtr& stick = panel->colorWheel()->joystick();
    // An offset of 0.6 and 0.3 radii is a hue of about 27 degrees at saturation 0.67, which leaves
    // the three tint channels different from one another.
    stick->updateVelocity({stick->joystickRadius() * 0.6, stick->joystickRadius() * 0.3});
    panel->flipXItem()->activate();
    gfx::ImageRef before = canvas_->renderFlare();
    ASSERT_NE(before, nullptr);
    const auto centre = testsupport::imagePixel(*before, before->width() / 2, before->height() / 2);
    // Guards the comparison below: if the effect drew nothing, both pictures would be the bare
    // photo and would match for the wrong reason.
    ASSERT_FALSE(testsupport::pixelNear(centre, {60, 70, 90, 255}, 8)) << "the effect shows";

    foundation::ArchiveArray list;
    for (const TZEffectLayerPtr& l : canvas_->getEffectLayersData()) list.items.emplace_back(l);
    // The bytes are taken before the device and canvas are set up anew, so the second picture can
    // draw on nothing but the archive and the photo.
    const foundation::Bytes data = foundation::KeyedArchiver::archivedData(list);
    panel->removeFromParent(true);
    // The order matters from here: device, then photo, then layers, as when a session is opened
    // again.
    useDevice(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 160, 240, 2), 2.0f);
    install(photo);
    foundation::ArchiveValue root = foundation::KeyedUnarchiver::unarchivedValue(data, layerClasses());
    ASSERT_NE(root.array(), nullptr);
    std::vector<TZEffectLayerPtr> stored;
    for (const auto& item : root.array()->items) stored.push_back(item.objectOf<TZEffectLayer>());
    canvas_->restoreEffectLayers(stored);
    gfx::ImageRef after = canvas_->renderFlare();
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->width(), before->width());
    ASSERT_EQ(after->height(), before->height());
    // The sizes are asserted equal first, so the loop stays inside both images. A channel may be
    // off by 1 for rounding, and counting the misses tells a stray pixel from a wrong picture.
    int differing = 0;
    for (int y = 0; y < before->height(); ++y)
        for (int x = 0; x < before->width(); ++x)
            if (!testsupport::pixelNear(testsupport::imagePixel(*after, x, y), testsupport::imagePixel(*before, x, y), 1))
                ++differing;
    EXPECT_EQ(differing, 0);
}

} // namespace
