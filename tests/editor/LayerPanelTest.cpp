// The layer panel over a canvas with two filled slots: what the icons show,
// selecting, deleting, the visibility switches across reopening, the strip's
// band and width, and the stacking order staying under the lens texture.
#include <random>

#include "editor/EffectsPanel.h"
#include "editor/LayerPanel.h"
#include "tests/editor/ToolbarTestSupport.h"

namespace {

// Works the layer panel through the toolbar and checks the result on the canvas as well as on the
// icons. The fixture puts effects in slots 1000 and 1003; icon n stands for slot 1000 + n, which
// is how tests get from one to the other. A tap changes the canvas's current slot, its visibility
// or its stacking, and the panel's icons and switches have to agree with the canvas afterwards.
class LayerPanelTest : public ToolbarTest {
protected:
    static constexpr int kFirst = kDinosaurs + 1, kSecond = kDinosaurs + 2;
    void SetUp() override {
        ToolbarTest::SetUp();
        fillTwoSlots();
    }
    // Effects in 1000 and 1003, 1003 current.
    void fillTwoSlots() {
        // replaceCurrentEffect fills whichever slot is current, so the slot is chosen first. The
        // order of the pairs matters too: 1003 comes last and stays current, which the tests count
        // on.
        canvas_->setCurrentEffectLayerID(1000);
        canvas_->replaceCurrentEffect(kFirst);
        canvas_->setCurrentEffectLayerID(1003);
        canvas_->replaceCurrentEffect(kSecond);
    }
    LayerPanelPtr open() {
        // onLayersMenu is a toggle and viewState 1 means the layer panel is showing, so an open
        // panel is closed first and then opened again. The cast gives null if the open panel is of
        // another kind.
        if (bar_->viewState() == 1) bar_->onLayersMenu();
        bar_->onLayersMenu();
        return std::dynamic_pointer_cast<LayerPanel>(bar_->openPanel());
    }
    static bool showsEffect(const LensTextureIcon& icon, float effectID) {
        return icon.effectID() == effectID && icon.iconImage() &&
               icon.iconImage()->scale() == LayerPanel::kEffectIconScale;
    }
    static bool showsEmpty(const LensTextureIcon& icon) {
        return icon.effectID() == 0 && icon.text() == "EMPTY" && icon.iconImage() && icon.iconImage()->scale() == 1.0f;
    }
};

TEST_F(LayerPanelTest, IconsShowTheSlots) {
    auto panel = open();
    ASSERT_NE(panel, nullptr);
    const auto& icons = panel->iconItems();
    ASSERT_EQ(icons.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[size_t(i)]->layerID(), 1000 + i);
        if (i == 0) EXPECT_TRUE(showsEffect(*icons[0], kFirst));
        else if (i == 3) EXPECT_TRUE(showsEffect(*icons[3], kSecond));
        else EXPECT_TRUE(showsEmpty(*icons[size_t(i)]));
        EXPECT_EQ(icons[size_t(i)]->toggleOn(), i == 3);
        EXPECT_FALSE(icons[size_t(i)]->greyedOut());
    }
    EXPECT_EQ(icons[3]->text(), "EFFECT " + std::to_string(kSecond));
    EXPECT_EQ(panel->currentIcon(), icons[3].get());
    // Index 1 of a visibility switch means shown and 0 means hidden; nothing has been hidden yet.
    EXPECT_EQ(panel->layerVisibleButton()->selectedIndex(), 1u);
    EXPECT_EQ(panel->imageVisibleButton()->selectedIndex(), 1u);
}

TEST_F(LayerPanelTest, SelectingAFilledSlotMakesItCurrentAndBlinksIt) {
    auto panel = open();
    tap(*panel->iconItems()[0]);
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1000);
    EXPECT_TRUE(panel->iconItems()[0]->toggleOn());
    EXPECT_FALSE(panel->iconItems()[3]->toggleOn());
    EXPECT_FALSE(canvas_->effectLayer(1000)->visible()) << "first blink";
    // The blink begins with the slot hidden and has to end with it shown. Five steps of 0.06 s
    // give it 0.3 s to finish.
    for (int i = 0; i < 5; ++i) step(0.06f);
    EXPECT_TRUE(canvas_->effectLayer(1000)->visible());
    EXPECT_EQ(bar_->openPanel(), panel);
}

TEST_F(LayerPanelTest, DeletingEmptiesTheCurrentSlotAndSelectsTheFirst) {
    auto panel = open();
    tap(*panel->deleteButton());
    EXPECT_TRUE(showsEmpty(*panel->iconItems()[3]));
    // Deleting keeps the slot's layer and sets its effect to 0, so the layer can still be asked
    // for its properties.
    EXPECT_EQ(canvas_->effectLayer(1003)->elementProperties()->effectID, 0);
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1000);
    EXPECT_TRUE(panel->iconItems()[0]->toggleOn());
    EXPECT_EQ(panel->currentIcon(), panel->iconItems()[0].get());
    EXPECT_EQ(screens_.sessionSaves, 3) << "two placements and the delete";

    // The switch now acts on slot 1000.
    tap(*panel->layerVisibleButton());
    EXPECT_FALSE(canvas_->getEffectVisible(1000));
    EXPECT_TRUE(panel->iconItems()[0]->greyedOut());
    EXPECT_EQ(panel->layerVisibleButton()->selectedIndex(), 0u);

    // With an empty slot current, deleting changes nothing, not even the selection.
    canvas_->setCurrentEffectLayerID(1005);
    // The canvas was changed directly, so the panel is closed and reopened to take up slot 1005.
    panel = open();
    tap(*panel->deleteButton());
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1005);
    EXPECT_TRUE(panel->iconItems()[5]->toggleOn());
    EXPECT_EQ(canvas_->getEffectCount(), 1);
}

TEST_F(LayerPanelTest, VisibilitySurvivesReopening) {
    auto panel = open();
    tap(*panel->layerVisibleButton());
    tap(*panel->imageVisibleButton());
    EXPECT_FALSE(canvas_->getEffectVisible(1003));
    EXPECT_FALSE(canvas_->getImageVisible());
    EXPECT_TRUE(panel->iconItems()[3]->greyedOut());
    // This press closes the panel, so open() finds it shut and presses once. What the reopened
    // panel shows has to come from the state the canvas kept.
    bar_->onLayersMenu();
    panel = open();
    EXPECT_TRUE(panel->iconItems()[3]->greyedOut());
    EXPECT_FALSE(panel->iconItems()[0]->greyedOut());
    EXPECT_EQ(panel->layerVisibleButton()->selectedIndex(), 0u);
    EXPECT_EQ(panel->imageVisibleButton()->selectedIndex(), 0u);
    tap(*panel->imageVisibleButton());
    EXPECT_TRUE(canvas_->getImageVisible());
    EXPECT_EQ(panel->imageVisibleButton()->selectedIndex(), 1u);
}

TEST_F(LayerPanelTest, AnEmptySlotOpensThePickerForIt) {
    auto panel = open();
    // Hidden beforehand so that the tap has something to undo; an effect placed in a slot left
    // hidden would not be seen.
    canvas_->setEffectVisible(1006, false);
    tap(*panel->iconItems()[6]);
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1006);
    EXPECT_TRUE(canvas_->getEffectVisible(1006)) << "an empty slot is shown again";
    auto picker = std::dynamic_pointer_cast<EffectsPanel>(bar_->openPanel());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(bar_->viewState(), 2);
    tap(*picker->icons()[0]);
    EXPECT_EQ(canvas_->effectLayer(1006)->elementProperties()->effectID, picker->icons()[0]->tag());
}

TEST_F(LayerPanelTest, StripBandAndWidth) {
    auto panel = open();
    struct Case {
        double y;
        bool drags;
    } cases[] = {{136, false}, {137, true}, {205, true}, {206, false}};
    // Both edges of the band are tried from either side: 136 and 206 start no drag, 137 and 205
    // do. Lifting the finger ends the drag before the next case.
    for (const Case& c : cases) {
        touches_.began(1, {100, c.y});
        EXPECT_EQ(panel->scroller().isDragging(), c.drags) << c.y;
        touches_.ended(1);
    }
    struct Width {
        float scale;
        double margin;
    } widths[] = {{1, 100}, {2, 20}, {3, 20}};
    for (const Width& w : widths) {
        useDeviceWithToolbar(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 375, 667, w.scale),
                             w.scale);
        panel = open();
        const double icon = panel->iconItems().back()->contentSize().width;
        // Ten icons with 10 of spacing each, at half the content scale, plus the margin, cut to a
        // whole number. An icon 60 wide would give 0.5 x 10 x 70 + 100 = 450 at scale 1 and 1 x 10
        // x 70 + 20 = 720 at scale 2.
        EXPECT_EQ(panel->lensMenuWidth(), int32_t(w.scale * 0.5 * 10 * (icon + 10) + w.margin)) << w.scale;
    }
}

TEST_F(LayerPanelTest, TheFinalPictureShowsTheNewOrder) {
    install(solidImage(160, 240, 20, 40, 60, 255));
    canvas_->replaceEffect(1003, 0);
    canvas_->setCurrentEffectLayerID(1000);
    bar_->onEffectsMenu();
    auto picker = std::dynamic_pointer_cast<EffectsPanel>(bar_->openPanel());
    ASSERT_NE(picker, nullptr);
    tap(*picker->icons()[0]);
    // Tapping an empty slot replaces the layer panel with the picker, so both are fetched again in
    // each round. Each slot gets a different picker icon, so that the colour at the centre tells
    // which slot is on top.
    for (int slot : {1001, 1002}) {
        bar_->onLayersMenu();
        auto panel = std::dynamic_pointer_cast<LayerPanel>(bar_->openPanel());
        ASSERT_NE(panel, nullptr);
        tap(*panel->iconItems()[size_t(slot - 1000)]);
        picker = std::dynamic_pointer_cast<EffectsPanel>(bar_->openPanel());
        ASSERT_NE(picker, nullptr);
        tap(*picker->icons()[size_t(slot - 1000)]);
    }
    auto centre = [&] {
        gfx::ImageRef picture = canvas_->renderFlare();
        EXPECT_NE(picture, nullptr);
        // ASSERT macros return without a value and cannot be used in a lambda that returns a
        // colour. The EXPECT reports a null picture, and the default colour avoids dereferencing
        // it.
        if (!picture) return engine::Color3B{};
        const uint8_t* p = picture->pixel(picture->width() / 2, picture->height() / 2);
        return engine::Color3B{p[0], p[1], p[2]};
    };
    auto effectIn = [&](int slot) { return int(canvas_->effectLayer(slot)->elementProperties()->effectID); };
    EXPECT_EQ(centre(), colourOf(effectIn(1002))) << "the last placed on top";
    auto panel = open();
    // Selecting blinks the slot: let the blink end before rendering.
    auto select = [&](int icon) {
        tap(*panel->iconItems()[size_t(icon)]);
        for (int i = 0; i < 5; ++i) step(0.06f);
    };
    // From the bottom up the order starts as 1000, 1001, 1002. Bringing 1000 to the front gives
    // 1001, 1002, 1000; sending 1002 back gives 1002, 1001, 1000 with the same top; sending 1000
    // back gives 1000, 1002, 1001.
    select(0);
    tap(*panel->toFrontButton());
    EXPECT_EQ(centre(), colourOf(effectIn(1000)));
    select(2);
    tap(*panel->toBackButton());
    EXPECT_EQ(centre(), colourOf(effectIn(1000)));
    select(0);
    tap(*panel->toBackButton());
    EXPECT_EQ(centre(), colourOf(effectIn(1001)));
}

TEST_F(LayerPanelTest, StackingStaysUnderTheLensTextureAfterManyReorders) {
    // All ten slots need an effect, since selecting an empty one would open the picker in place of
    // this panel.
    for (int slot = 1000; slot < 1010; ++slot) {
        canvas_->setCurrentEffectLayerID(slot);
        canvas_->replaceCurrentEffect(kFirst + slot % 3);
    }
    auto panel = open();
    std::mt19937 pick(5);
    for (int i = 0; i < 2000; ++i) {
        panel->onSelect(*panel->iconItems()[pick() % 10]);
        if (pick() % 2) panel->onToFront();
        else panel->onToBack();
    }
    // Sorting drops who holds which place and leaves the set: 100 to 109 without gap or repeat.
    // Had to-front merely taken one more than the highest, about 1000 such calls would have
    // climbed from 109 to around the lens texture's 1100.
    std::vector<int> z = slotZ();
    std::sort(z.begin(), z.end());
    EXPECT_EQ(z, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    EXPECT_EQ(canvas_->lensTexture()->zOrder(), 1100);
    // The last to the front draws on top.
    panel->onToFront();
    EXPECT_EQ(canvas_->effectLayer(panel->currentEffectLayerID())->zOrder(), 109);
}

} // namespace
