// The mask panel: the band and sliders per device and for bokeh effects,
// the brush it starts with on each opening (on the layer the target ends up
// at), the shape choosers, erase toggling, the outline while the size slider
// is held, and the reset of the target's mask.
#include "gtest/gtest.h"
#include "editor/MaskPanel.h"
#include "platform/engine/Director.h"
#include "tests/editor/PanelTestSupport.h"

using namespace engine;

namespace {

// These tests open the mask panel on a canvas with a placed effect, work its controls, and compare
// three things: the panel's own state, the brush settings on the layer being masked, and the calls
// counted by the toolbars. Effect 7 stands for an ordinary effect with the full set of controls,
// effect 9 for a bokeh effect with the reduced one. A panel takes its target from the canvas when
// it is opened, so effects and the current slot must be set up before open() is called.
class MaskPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Each recipe consists of one support call on the layer, which is all the panel needs to
        // choose between its two layouts.
        recipe(7, &TZEffectLayer::setSolidObjectSupport);
        recipe(9, &TZEffectLayer::setBokehSupport);
    }
    // The panel for the current layer, opened as the toolbar opens it.
    MaskPanelPtr open() {
        // The panel gets its canvas, toolbar and scene before initMaskPanel runs. By the time this
        // returns, the starting brush has been written to the target layer, so settings a test
        // wants to see overwritten must be made earlier.
        MaskPanelPtr panel = MaskPanel::initWithProperties(canvas_->getCurrentEffectProperties());
        panel->setMainLayer(canvas_);
        panel->setInterfaceLayer(&panelToolbar_);
        scene_->addChild(panel, 100, 9);
        panel->initMaskPanel();
        return panel;
    }
    // Counts the lit shape choosers; a chooser is lit at index 1. Missing choosers are skipped,
    // because the bokeh layout does not create them all.
    static size_t shown(const MaskPanel& p) {
        size_t lit = 0;
        for (const auto& item : {p.softMaskItem(), p.hardMaskItem(), p.squareMaskItem()})
            if (item && item->selectedIndex() == 1) ++lit;
        return lit;
    }
};

TEST_F(MaskPanelTest, BandButtonsAndSlidersByDeviceAndEffect) {
    // The phone rows come first because the loop switches to the iPad but never back. Only the
    // phone layout with sliders needs the taller band of 184; the others use 134.
    struct Case {
        const char* what;
        bool pad;
        int effect;
        float band;
        size_t buttons;
        float sizeAt, opacityAt;  // fractions of the width; 0: no sliders
    } cases[] = {
        {"phone", false, 7, 184, 5, 0.245f, 0.755f},
        {"phone, bokeh", false, 9, 134, 3, 0, 0},
        {"iPad", true, 7, 134, 5, 0.15f, 0.85f},
        {"iPad, bokeh", true, 9, 134, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pad) useIPad();
        placeEffect(c.effect);
        MaskPanelPtr panel = open();
        const double W = Director::sharedDirector().winSize().width;
        EXPECT_EQ(panel->bandHeight(), c.band);
        EXPECT_EQ(panel->maskMenu()->children().size(), c.buttons);
        EXPECT_EQ(panel->maskMenu()->position(), Point(W / 2, 84));
        // A zero position marks the bokeh layout. Its sliders, outline and hard chooser are null
        // there, so the slider checks below would dereference null.
        if (c.sizeAt == 0) {
            EXPECT_EQ(panel->sliderBrushSize(), nullptr);
            EXPECT_EQ(panel->sliderBrushOpacity(), nullptr);
            EXPECT_EQ(panel->currentBrush(), nullptr);
            EXPECT_EQ(panel->hardMaskItem(), nullptr);
            continue;
        }
        ASSERT_NE(panel->sliderBrushSize(), nullptr);
        EXPECT_NEAR(panel->sliderBrushSize()->position().x, c.sizeAt * W, 1e-3);
        EXPECT_NEAR(panel->sliderBrushOpacity()->position().x, c.opacityAt * W, 1e-3);
        // The sliders sit 13 points below the top of the band: at 171 on the phone and at 121 on
        // the iPad.
        EXPECT_FLOAT_EQ(float(panel->sliderBrushSize()->position().y), c.band - 13);
        EXPECT_FLOAT_EQ(panel->sliderBrushSize()->minimumValue(), 0.33f);
        EXPECT_FLOAT_EQ(panel->sliderBrushSize()->maximumValue(), 5);
        EXPECT_FLOAT_EQ(panel->sliderBrushOpacity()->minimumValue(), 0.1f);
        EXPECT_FLOAT_EQ(panel->sliderBrushOpacity()->maximumValue(), 0.5f);
        EXPECT_EQ(panel->sliderBrushSize()->valueLabel()->rotation(), 0);
        // The panel is taken out of the scene so that the next case does not run with two of them
        // open.
        panel->removeFromParent(true);
    }
}

// Each brush slider, its thumb at either end included, stays inside the
// window and clear of the other one; where there is room it keeps its
// scale of content scale x 0.45.
TEST_F(MaskPanelTest, BrushSlidersStayInsideTheWindowAndApart) {
    struct Case {
        const char* what;
        services::DeviceProfile profile;
        float scale;
        bool keepsScale;
    } cases[] = {
        {"phone", testsupport::phoneProfile(), 2, false},
        {"large phone", testsupport::largePhoneProfile(), 3, false},
        {"iPad", testsupport::makeProfile("iPad7,5", services::DeviceIdiom::Pad, 768, 1024, 2), 2, true},
    };
    // The slider's reach in window points: the track and the thumb at both ends.
    auto reach = [](GzControlSlider& slider) {
        // The limits start out reversed, so the first point taken replaces both.
        double lo = 1e9, hi = -1e9;
        auto take = [&](const engine::Node& node) {
            for (double x : {0.0, node.contentSize().width}) {
                // Converting to world space includes the scale and position of the slider itself;
                // sizes in its own coordinates would hide an overlap.
                const double at = node.convertToWorldSpace({x, 0}).x;
                lo = std::min(lo, at), hi = std::max(hi, at);
            }
        };
        take(*slider.backgroundSprite());
        // The thumb reaches past the track at its extreme values, so it is measured at both. This
        // leaves the slider at its maximum, which does not matter because only places and scales
        // are checked afterwards.
        for (float v : {slider.minimumValue(), slider.maximumValue()}) {
            slider.setValue(v);
            take(*slider.thumbSprite());
        }
        return std::pair{lo, hi};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useDevice(c.profile, c.scale);
        placeEffect(7);
        MaskPanelPtr panel = open();
        ASSERT_NE(panel->sliderBrushSize(), nullptr);
        const double W = Director::sharedDirector().winSize().width;
        const auto [sizeLo, sizeHi] = reach(*panel->sliderBrushSize());
        const auto [opacityLo, opacityHi] = reach(*panel->sliderBrushOpacity());
        // Both outer ends keep 8 points from the window's edge, and the gap between the two
        // sliders is at least 16.
        EXPECT_GE(sizeLo, 8);
        EXPECT_LE(opacityHi, W - 8);
        EXPECT_GE(opacityLo - sizeHi, 16);
        const double at = c.profile.idiom == services::DeviceIdiom::Pad ? 0.15 : 0.245;
        EXPECT_NEAR(panel->sliderBrushSize()->position().x, at * W, 1e-3) << "the place stays";
        // On the iPad there is room for the full scale of 2 x 0.45 = 0.9. The phones may shrink
        // the sliders to fit.
        if (c.keepsScale) {
            EXPECT_FLOAT_EQ(panel->sliderBrushSize()->scale(), c.scale * 0.45f);
        }
        // Shrinking stops at three quarters of the full scale: 0.675 on the phone at scale 2, and
        // 1.0125 on the large phone at scale 3.
        EXPECT_GE(panel->sliderBrushSize()->scale(), 0.75f * c.scale * 0.45f) << "still a usable length";
        // Both sliders shrink together, even if only one of them would run out of room.
        EXPECT_EQ(panel->sliderBrushOpacity()->scale(), panel->sliderBrushSize()->scale());
        panel->removeFromParent(true);
    }
}

TEST_F(MaskPanelTest, EachOpeningStartsSoftSizeOneHalfOpacityErasingOnTheCurrentLayer) {
    TZEffectLayerPtr layer = placeEffect(7);
    {
        MaskPanelPtr panel = open();
        // The first opening leaves a square brush of size 3 with erasing off, so the second one
        // has to reset all three.
        panel->squareMaskItem()->activate();
        panel->sliderBrushSize()->setValue(3);
        panel->eraseModeItem()->activate();
        EXPECT_EQ(layer->maskMode(), 2);
        EXPECT_FALSE(layer->eraseMode());
        panel->removeFromParent(true);
    }
    MaskPanelPtr panel = open();
    EXPECT_EQ(panel->maskTargetLayer(), layer);
    EXPECT_EQ(panel->maskMode(), 0);
    EXPECT_EQ(shown(*panel), 1u);
    EXPECT_EQ(panel->softMaskItem()->selectedIndex(), 1u);
    EXPECT_EQ(layer->maskMode(), 0);
    EXPECT_TRUE(layer->eraseMode());
    EXPECT_FLOAT_EQ(layer->maskBrushSize(), 1);
    EXPECT_FLOAT_EQ(layer->maskBrushOpacity(), 0.5f);
    // Index 0 of the erase item means erasing is on, the reverse of the shape choosers, where 1
    // means lit.
    EXPECT_EQ(panel->eraseModeItem()->selectedIndex(), 0u);
    // The count covers both openings, one refresh of the undo menu for each.
    EXPECT_EQ(panelToolbar_.undoMenuUpdates, 2);
    EXPECT_EQ(canvas_->maskTarget(), 1);
}

TEST_F(MaskPanelTest, BrushGoesToTheLayerTheTargetIsPointedAt) {
    TZEffectLayerPtr first = placeEffect(7);
    // Slot 1001 becomes current while the mask target is about to be pointed back at the layer in
    // slot 1000. The panel must follow the current slot.
    canvas_->setCurrentEffectLayerID(1001);
    canvas_->replaceCurrentEffect(7);
    TZEffectLayerPtr second = canvas_->currentEffectLayer();
    canvas_->setMaskTargetLayer(first);  // left over from an earlier target
    // Both layers get values that differ from the starting brush. If the brush were written before
    // the target moved, the second layer would keep its size of 4.
    first->setMaskBrushSize(4), second->setMaskBrushSize(4);
    second->setEraseMode(false), second->setMaskMode(2);
    MaskPanelPtr panel = open();
    EXPECT_EQ(panel->maskTargetLayer(), second);
    EXPECT_FLOAT_EQ(second->maskBrushSize(), 1);
    EXPECT_FLOAT_EQ(second->maskBrushOpacity(), 0.5f);
    EXPECT_TRUE(second->eraseMode());
    EXPECT_EQ(second->maskMode(), 0);
    panel->hardMaskItem()->activate();
    EXPECT_EQ(second->maskMode(), 1);
    // The first layer never receives the hard shape, so later changes also go only to the new
    // target.
    EXPECT_EQ(first->maskMode(), 0);
}

TEST_F(MaskPanelTest, ShapeChoosersLightOneAndEraseTogglesTheTarget) {
    TZEffectLayerPtr layer = placeEffect(7);
    MaskPanelPtr panel = open();
    // Soft is already lit on opening, so it comes last here: each press then changes the shape,
    // and the repeated press after the loop meets a lit chooser.
    struct Shape {
        MenuItemTogglePtr item;
        int32_t mode;
        SpritePtr outline;
    } shapes[] = {{panel->hardMaskItem(), 1, panel->hardBrush()},
                  {panel->squareMaskItem(), 2, panel->squareBrush()},
                  {panel->softMaskItem(), 0, panel->softBrush()}};
    for (const Shape& s : shapes) {
        // Lighting one chooser must switch the others off, change the layer's mode and swap the
        // outline, all in the same press.
        s.item->activate();
        EXPECT_EQ(s.item->selectedIndex(), 1u);
        EXPECT_EQ(shown(*panel), 1u);
        EXPECT_EQ(layer->maskMode(), s.mode);
        EXPECT_EQ(panel->currentBrush(), s.outline);
    }
    // The same chooser twice stays lit.
    panel->softMaskItem()->activate();
    EXPECT_EQ(panel->softMaskItem()->selectedIndex(), 1u);

    // Erasing is on when the panel opens, so the first press turns it off.
    const bool expected[] = {false, true, false};
    for (bool erase : expected) {
        panel->eraseModeItem()->activate();
        EXPECT_EQ(panel->eraseMode(), erase);
        EXPECT_EQ(layer->eraseMode(), erase);
        EXPECT_EQ(panel->eraseModeItem()->selectedIndex(), erase ? 0u : 1u);
    }
}

TEST_F(MaskPanelTest, OutlineShowsTheBrushSizeOnlyWhileTheSliderIsHeld) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "iPad" : "phone");
        if (pad) useIPad();
        else usePhone();
        TZEffectLayerPtr layer = placeEffect(7);
        MaskPanelPtr panel = open();
        const GzControlSliderPtr& size = panel->sliderBrushSize();
        ASSERT_NE(panel->currentBrush(), nullptr);
        // Drag the thumb from size 1 to the end of the track.
        const double y = size->contentSize().height / 2;
        // Turns size 1 into a place on the track: (1 - 0.33) / (5 - 0.33) is about 0.143 of its
        // width. The touch has to begin on the thumb, which stands there after opening.
        const double from = size->backgroundSprite()->contentSize().width * (1 - 0.33) / (5 - 0.33);
        touches_.began(1, size->convertToWorldSpace({from, y}));
        touches_.moved(1, size->convertToWorldSpace({from + 5, y}));
        // The finger goes 50 points past the end, and the value must stop at the maximum of 5.
        touches_.moved(1, size->convertToWorldSpace({size->contentSize().width + 50, y}));
        EXPECT_TRUE(panel->currentBrush()->visible());
        EXPECT_FLOAT_EQ(size->value(), 5);
        EXPECT_FLOAT_EQ(layer->maskBrushSize(), 5);
        // The outline scale is the brush size times 0.234, so size 5 gives 1.17; on the iPad it is
        // doubled to 2.34.
        EXPECT_NEAR(panel->currentBrush()->scale(), 1.17 * (pad ? 2 : 1), 1e-5);
        touches_.ended(1);
        // Letting go hides the outline but keeps the size, as the next shape shows.
        EXPECT_FALSE(panel->currentBrush()->visible());
        // A new shape keeps the size's outline scale.
        panel->squareMaskItem()->activate();
        EXPECT_NEAR(panel->currentBrush()->scale(), 1.17 * (pad ? 2 : 1), 1e-5);
    }
}

TEST_F(MaskPanelTest, WithoutATargetTheBrushChangesOnlyThePanel) {
    // Deleting the current effect leaves no slot selected, and therefore no layer for the brush.
    canvas_->deleteCurrentEffect();
    ASSERT_EQ(canvas_->maskTargetLayer(), nullptr);
    MaskPanelPtr panel = open();
    panel->hardMaskItem()->activate();
    panel->eraseModeItem()->activate();
    panel->sliderBrushSize()->setValue(2);
    panel->sliderBrushOpacity()->setValue(0.2f);
    panel->resetItem()->activate();
    // Without a layer the panel still keeps the choices itself: hard shape, erasing off after one
    // press, and an outline scale of 2 x 0.234 = 0.468.
    EXPECT_EQ(panel->maskMode(), 1);
    EXPECT_FALSE(panel->eraseMode());
    EXPECT_NEAR(panel->currentBrush()->scale(), 2 * 0.234, 1e-6);

    // No canvas at all.
    MaskPanelPtr alone = MaskPanel::initWithProperties(nullptr);
    alone->initMaskPanel();
    alone->onMaskReset();
    EXPECT_EQ(alone->maskTargetLayer(), nullptr);
}

TEST_F(MaskPanelTest, ResetClearsTheTargetsMaskOnlyAndRefreshesUndo) {
    install(solidImage(160, 240, 20, 40, 200, 255));
    TZEffectLayerPtr other = placeEffect(7);
    canvas_->setCurrentEffectLayerID(1001);
    canvas_->replaceCurrentEffect(7);
    TZEffectLayerPtr layer = canvas_->currentEffectLayer();
    // Paints one stroke: the start and end of the touch enclose the mask points, and the whole
    // stroke becomes a single entry in the layer's brush data.
    auto paint = [](const TZEffectLayerPtr& l) {
        l->touchStart();
        l->maskStart({0, 0}, 1);
        l->maskSet({10, 5}, 1);
        l->touchEnd();
    };
    paint(other), paint(layer);
    // Slot 1001 is current at this point, so the panel targets the second layer and the first
    // serves as the control.
    MaskPanelPtr panel = open();
    // Taken after opening, so that only the reset is counted. This is the canvas's toolbar, not
    // the one handed to the panel: the refresh comes through the canvas.
    const int before = toolbar_.undoMenuUpdates;
    panel->resetItem()->activate();
    EXPECT_TRUE(layer->brushDataArray().empty());
    EXPECT_EQ(other->brushDataArray().size(), 1u);
    EXPECT_EQ(toolbar_.undoMenuUpdates, before + 1);
}

} // namespace
