// The toolbar: its panel state machine as one table, the bar's places per
// device and after turns, undo and redo in the mask state, the glow, the
// screens it opens and panels that close themselves from their own buttons.
#include <map>

#include "editor/EffectsPanel.h"
#include "editor/LayerPanel.h"
#include "platform/engine/Action.h"
#include "platform/engine/ActionManager.h"
#include "tests/editor/ToolbarTestSupport.h"

namespace {

// The tests drive the handlers directly through press(), past touch dispatch and the enabled
// state, so the Mask rows of the table work although the mask toggle starts disabled.
enum class Button { Layers, Effects, Edit, Filters, Textures, Mask, AddEffect, FilterIcon, TextureIcon, Zoom, Home };

const char* nameOf(Button b) {
    // Indexed by the enumerator's value, so the names must keep the order of Button: Mask is 5 and
    // names[5] is "mask". A button added to the enum alone would read past the end.
    static const char* names[] = {"layers",   "effects",    "edit",        "filters", "textures", "mask",
                                  "addEffect", "filterIcon", "textureIcon", "zoom",    "home"};
    return names[int(b)];
}

class InterfaceLayerTest : public ToolbarTest {
protected:
    void SetUp() override {
        // The base set-up attaches the toolbar, so bar_ exists only after this call and the
        // factory can't be installed before it.
        ToolbarTest::SetUp();
        installFactory();
    }
    // Every other panel is a plain layer that records its kind.
    void installFactory() {
        // The factory belongs to the current bar_. useDeviceWithToolbar attaches a new toolbar, so
        // a test that calls it and wants these plain panels must install the factory again.
        bar_->setPanelFactory([this](InterfaceLayer::PanelKind kind, InterfaceLayer&, MainLayer&) {
            kinds.push_back(kind);
            return engine::Layer::create();
        });
    }
    void press(Button b) {
        switch (b) {
        case Button::Layers: bar_->onLayersMenu(); break;
        case Button::Effects: bar_->onEffectsMenu(); break;
        case Button::Edit: bar_->onEditMenu(); break;
        case Button::Filters: bar_->onFilterMenu(); break;
        case Button::Textures: bar_->onTextureMenu(); break;
        case Button::Mask: bar_->onMaskMenu(); break;
        case Button::AddEffect: bar_->onAddEffect(); break;
        case Button::FilterIcon: bar_->onFilterIcon(); break;
        case Button::TextureIcon: bar_->onTextureIcon(); break;
        case Button::Zoom: bar_->onZoomMode(); break;
        case Button::Home: bar_->onHomeMenu(); break;
        }
    }
    // Joins the names of the toggles at index 1 with commas, in the order of bar_->toggles(). On a
    // phone texturesButton() is null and merely becomes an unused key. A lit toggle missing from
    // the map makes at() throw, so a new toggle needs an entry here too.
    std::string litToggles() const {
        const std::map<const engine::MenuItemToggle*, std::string> names = {
            {bar_->effectsButton().get(), "effects"}, {bar_->editButton().get(), "edit"},
            {bar_->maskButton().get(), "mask"},       {bar_->layersButton().get(), "layers"},
            {bar_->filtersButton().get(), "filters"}, {bar_->texturesButton().get(), "textures"}};
        std::string lit;
        for (const auto& toggle : bar_->toggles())
            if (toggle->selectedIndex() == 1) lit += (lit.empty() ? "" : ",") + names.at(toggle.get());
        return lit;
    }
    std::vector<InterfaceLayer::PanelKind> kinds;
};

TEST_F(InterfaceLayerTest, PanelStateMachine) {
    struct Case {
        bool pad;
        std::vector<Button> before;
        Button button;
        int32_t state;
        // The layers and edit rows both expect tag 3, so only the state and the lit toggle tell
        // those two apart. The picker has z 100 from its toggle but 2000 from the add button.
        int tag, z;  // the open panel, tag 0 for none
        const char* lit;
        // Whether the canvas still takes touches, and whether the view is shifted vertically while
        // the panel is open.
        bool canvasTouches, lifted;
    };
    using B = Button;
    // A toggle pressed twice closes its panel, but the add button and the filter icon keep it:
    // AddEffect after AddEffect stays in state 2 at z 2000, and FilterIcon after Filters stays in
    // state 5. The texture icon lights "filters" on the phone, which has no textures toggle.
    const Case cases[] = {
        {false, {}, B::Layers, 1, 3, 100, "layers", false, true},
        {false, {B::Layers}, B::Layers, 0, 0, 0, "", true, false},
        {false, {}, B::Effects, 2, 2, 100, "effects", true, true},
        {false, {B::Effects}, B::Effects, 0, 0, 0, "", true, false},
        {false, {}, B::AddEffect, 2, 2, 2000, "effects", true, false},
        {false, {B::AddEffect}, B::Effects, 0, 0, 0, "", true, false},
        {false, {B::AddEffect}, B::AddEffect, 2, 2, 2000, "effects", true, false},
        {false, {}, B::Edit, 4, 3, 100, "edit", false, true},
        {false, {B::Edit}, B::Edit, 0, 0, 0, "", true, false},
        {false, {}, B::Filters, 5, 5, 100, "filters", false, true},
        {false, {B::Filters}, B::Filters, 0, 0, 0, "", true, false},
        {false, {}, B::TextureIcon, 6, 6, 100, "filters", false, true},
        {false, {B::TextureIcon}, B::Filters, 0, 0, 0, "", true, false},
        {false, {B::Filters}, B::FilterIcon, 5, 5, 100, "filters", false, true},
        {true, {}, B::Textures, 6, 6, 100, "textures", false, false},
        {true, {B::Textures}, B::Filters, 5, 5, 100, "filters", false, false},
        {true, {B::Textures}, B::Textures, 0, 0, 0, "", true, false},
        {false, {}, B::Mask, 9, 9, 100, "mask", true, false},
        {false, {B::Mask}, B::Mask, 0, 0, 0, "", true, false},
        {false, {B::Layers}, B::Edit, 4, 3, 100, "edit", false, true},
        {false, {B::Mask}, B::Layers, 1, 3, 100, "layers", false, true},
        // The zoom button closes a lifting panel but leaves the view lifted ...
        {false, {B::Layers}, B::Zoom, 0, 0, 0, "", true, true},
        // ... and keeps the mask panel open.
        {false, {B::Mask}, B::Zoom, 9, 9, 100, "mask", true, false},
        {false, {B::Effects}, B::Home, 0, 0, 0, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pad ? "iPad " : "phone ") << nameOf(c.button) << " after "
                                        << c.before.size());
        // Each row gets a fresh device and toolbar, so no panel, lift or zoom mode leaks from the
        // row before; only the buttons in `before` lead up to the tested press.
        useDeviceWithToolbar(c.pad ? testsupport::padProfile() : testsupport::phoneProfile(), 2);
        installFactory();
        for (Button b : c.before) press(b);
        press(c.button);
        EXPECT_EQ(bar_->viewState(), c.state);
        engine::NodePtr panel = bar_->openPanel();
        EXPECT_EQ(panel ? panel->tag() : 0, c.tag);
        // A row without a panel expects tag 0, and its z is never compared.
        if (panel) {
            EXPECT_EQ(panel->zOrder(), c.z);
        }
        EXPECT_EQ(litToggles(), c.lit);
        EXPECT_EQ(canvas_->isTouchEnabled(), c.canvasTouches);
        EXPECT_EQ(canvas_->viewShift().y != 0, c.lifted);
        // Panels are recognised by tags 1 to 9 among the toolbar's children. More than one would
        // mean that a switch opened the new panel without removing the old, which openPanel()
        // alone could not show.
        int panels = 0;
        for (const auto& child : bar_->children())
            if (child->tag() >= 1 && child->tag() <= 9) ++panels;
        EXPECT_LE(panels, 1);
    }
}

TEST_F(InterfaceLayerTest, TheRightPanelsAreBuiltAndConfigured) {
    // Set before the picker opens. The fixture has four flares but seven visible dinosaurs, so the
    // four icons below show that the category reached the panel.
    bar_->setEffectCategoryID(kFlares);
    bar_->setEffectsPanelX(-30);
    bar_->onEffectsMenu();
    // The cast fails for the plain layers of the test factory, so it proves that the toolbar built
    // this panel itself.
    auto picker = std::dynamic_pointer_cast<EffectsPanel>(bar_->openPanel());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->icons().size(), 4u);
    bar_->onLayersMenu();
    EXPECT_NE(std::dynamic_pointer_cast<LayerPanel>(bar_->openPanel()), nullptr);
    // Each press replaces the panel of the one before. The effects and layers panels opened above
    // leave no entry in `kinds`, so exactly these four remain, in the order pressed.
    for (Button b : {Button::Edit, Button::Filters, Button::Mask, Button::TextureIcon}) press(b);
    using K = InterfaceLayer::PanelKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Edit, K::Filter, K::Mask, K::Texture}));
    // Without a factory the toggles still switch the state and the lights.
    bar_->setPanelFactory(nullptr);
    bar_->onEditMenu();
    EXPECT_EQ(bar_->viewState(), 4);
    EXPECT_EQ(bar_->openPanel(), nullptr);
    EXPECT_EQ(litToggles(), "edit");
}

// The canvas state and the button's index must change together, whether the zoom button or the
// opening of a panel ends zoom mode.
TEST_F(InterfaceLayerTest, ZoomModeTogglesAndEveryOpenerLeavesIt) {
    bar_->onZoomMode();
    EXPECT_EQ(canvas_->mainViewState(), 1);
    EXPECT_EQ(bar_->zoomModeButton()->selectedIndex(), 1u);
    bar_->onZoomMode();
    EXPECT_EQ(canvas_->mainViewState(), 0);
    EXPECT_EQ(bar_->zoomModeButton()->selectedIndex(), 0u);
    bar_->onZoomMode();
    bar_->onLayersMenu();
    EXPECT_EQ(canvas_->mainViewState(), 0);
    EXPECT_EQ(bar_->zoomModeButton()->selectedIndex(), 0u);
    // Lifted, then zoom mode: the next opener's reset brings the view back.
    bar_->onZoomMode();
    // The layers panel lifted the view and the zoom button closed it without lowering the view.
    // The mask panel does not lift by itself, so the zero shift below comes from the opener
    // undoing the old lift.
    EXPECT_NE(canvas_->viewShift().y, 0);
    bar_->onMaskMenu();
    EXPECT_EQ(canvas_->viewShift().y, 0);
}

TEST_F(InterfaceLayerTest, BarPlacesPerDevice) {
    struct Case {
        services::DeviceProfile profile;
        float scale;
        float topY;
        float layerScale;
    };
    auto edge = testsupport::largePhoneProfile();
    // This height decides the second row: 0.4 * 44 = 17.6, so the top is at 896 - 17.6 = 878.4,
    // where the other two rows keep a fixed distance of 20.
    edge.statusBarHeight = 44;
    const Case cases[] = {
        {testsupport::phoneProfile(), 2, 667 - 20, 1.0f},
        {edge, 3, 896 - 0.4f * 44, 0.95f},
        {testsupport::padProfile(), 2, 1024 - 20, 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.model);
        useDeviceWithToolbar(c.profile, c.scale);
        EXPECT_FLOAT_EQ(bar_->topY(), c.topY);
        EXPECT_FLOAT_EQ(bar_->scale(), c.layerScale);
        EXPECT_FLOAT_EQ(float(bar_->undoMenu()->position().y), c.topY);
        // On a newly attached bar the zoom menu sits 3 lower than undo; after updateView() the
        // turning test expects both at the same height.
        EXPECT_FLOAT_EQ(float(bar_->zoomModeMenu()->position().y), c.topY - 3);
        const float W = float(c.profile.screenSize.width), f = c.scale;
        EXPECT_FLOAT_EQ(float(bar_->undoMenu()->position().x), 0.69f * W);
        EXPECT_FLOAT_EQ(float(bar_->saveMenu()->position().x), W);
        const float back = float(bar_->backMenu()->children()[0]->contentSize().width);
        // Only the iPad has the help menu and the textures toggle, hence six toggles against five.
        // There the zoom button follows the back and info buttons with a gap of 12 * 2 = 24; on
        // the phone its place depends on the back button alone.
        if (c.profile.idiom == services::DeviceIdiom::Pad) {
            const float info = float(bar_->helpMenu()->children()[0]->contentSize().width);
            EXPECT_FLOAT_EQ(bar_->zoomX(), back + info + f * 12);
            EXPECT_FLOAT_EQ(float(bar_->helpMenu()->position().x), f * 5 + back);
            EXPECT_EQ(bar_->toggles().size(), 6u);
        } else {
            EXPECT_EQ(bar_->helpMenu(), nullptr);
            EXPECT_FLOAT_EQ(bar_->zoomX(), back * f * 0.5f);
            EXPECT_EQ(bar_->texturesButton(), nullptr);
            EXPECT_EQ(bar_->toggles().size(), 5u);
        }
        EXPECT_FLOAT_EQ(float(bar_->zoomModeMenu()->position().x), bar_->zoomX());
    }
}

// The bar starts at scale 0.95. If a turn multiplied the scale again, the first pass would already
// give 0.95 * 0.95 = 0.9025, and later passes would shrink it more.
TEST_F(InterfaceLayerTest, TurningTheIPadPlacesTheBarAgainWithoutShrinkingFurther) {
    useDeviceWithToolbar(testsupport::padProfile(), 2);
    installFactory();
    bar_->onLayersMenu();
    for (auto orientation : {services::DeviceOrientation::LandscapeLeft, services::DeviceOrientation::Portrait,
                             services::DeviceOrientation::LandscapeRight}) {
        const bool landscape = services::isLandscape(orientation);
        // Takes pixels, while the expectations are in points: 2048 / 2 = 1024 wide in landscape.
        // The screen must change before updateView(), which places the bar from the new size.
        useScreen(landscape ? 2048 : 1536, landscape ? 1536 : 2048, 2);
        bar_->updateView();
        const float H = landscape ? 768 : 1024, W = landscape ? 1024 : 768;
        EXPECT_FLOAT_EQ(bar_->scale(), 0.95f);
        EXPECT_FLOAT_EQ(bar_->topY(), H - 20);
        EXPECT_FLOAT_EQ(float(bar_->undoMenu()->position().y), H - 20) << "undo reachable under the new top";
        // With W at 1024 this is 829.44, and at 768 it is 622.08, so a place kept from the former
        // orientation fails.
        EXPECT_FLOAT_EQ(float(bar_->redoMenu()->position().x), 0.81f * W);
        EXPECT_FLOAT_EQ(float(bar_->zoomModeMenu()->position().y), H - 20);
        EXPECT_EQ(bar_->position(), (Point{W / 2, H / 2}));
        // The layers panel opened before the loop must be gone after the first turn; the later
        // passes check that none comes back.
        EXPECT_EQ(bar_->viewState(), 0);
        EXPECT_EQ(bar_->openPanel(), nullptr);
    }
}

TEST_F(InterfaceLayerTest, UndoAndRedoShowOnlyWhileMasking) {
    EXPECT_FALSE(bar_->undoMenu()->visible());
    bar_->onMaskMenu();
    EXPECT_TRUE(bar_->undoMenu()->visible());
    EXPECT_TRUE(bar_->redoMenu()->visible());
    // Nothing painted: both at half strength.
    EXPECT_EQ(bar_->undoButton()->opacity(), 102);
    // 102 of 255 is 0.4 of full opacity. The undo that follows has no stroke to take back and must
    // leave the button as dim as before.
    EXPECT_EQ(bar_->redoButton()->opacity(), 102);
    bar_->onUndo();
    EXPECT_EQ(bar_->undoButton()->opacity(), 102);
    bar_->onLayersMenu();
    EXPECT_FALSE(bar_->undoMenu()->visible());
    EXPECT_FALSE(bar_->redoMenu()->visible());
}

TEST_F(InterfaceLayerTest, UndoMenuWithoutACanvasOnlyLogs) {
    // The shared pointers keep the toolbar alive while the scene, the canvas and the director go,
    // so its handlers run with mainLayer() null. Reaching the last check without a crash is half
    // of the test.
    auto orphan = bar_;
    canvas_->removeChild(orphan, true);
    scene_.reset();
    canvas_.reset();
    engine::Director::resetSharedDirector();
    EXPECT_EQ(orphan->mainLayer(), nullptr);
    const uint8_t before = orphan->undoButton()->opacity();
    orphan->updateUndoMenu();
    orphan->onMaskMenu();
    EXPECT_EQ(orphan->undoButton()->opacity(), before);
}

TEST_F(InterfaceLayerTest, MaskToggleFollowsTheCurrentEffect) {
    EXPECT_FALSE(bar_->maskButton()->isEnabled());
    // 127 is half of 255, rounded down: the toggle is dimmed as well as disabled until the current
    // slot holds an effect.
    EXPECT_EQ(bar_->maskButton()->opacity(), 127);
    canvas_->setCurrentEffectLayerID(1000);
    canvas_->replaceCurrentEffect(kDinosaurs + 1);
    EXPECT_TRUE(bar_->maskButton()->isEnabled());
    EXPECT_EQ(bar_->maskButton()->opacity(), 255);
    // A tap on the disabled toggle does nothing.
    bar_->enableMaskMenu(false);
    // A tap goes through the touch dispatcher, unlike a direct call of onMaskMenu(), so here the
    // enabled state decides whether anything happens.
    tap(*bar_->maskButton());
    EXPECT_EQ(bar_->viewState(), 0);
    bar_->enableMaskMenu(true);
    tap(*bar_->maskButton());
    EXPECT_EQ(bar_->viewState(), 9);
}

TEST_F(InterfaceLayerTest, EffectsGlowPulsesUntilThePickerFirstOpens) {
    const engine::SpritePtr& glow = bar_->effectsButtonGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->visible());
    step(0.5f);
    // Only bounds are checked, since the opacity depends on where in the pulse the step lands.
    EXPECT_LT(glow->opacity(), 255);
    step(1.0f);
    EXPECT_GT(glow->opacity(), 0);
    tap(*bar_->effectsButton());
    EXPECT_EQ(bar_->viewState(), 2);
    EXPECT_FALSE(glow->visible());
    tap(*bar_->effectsButton());
    step(1.0f);
    EXPECT_FALSE(glow->visible());
    // An invisible glow could still be pulsing. The count of zero shows that its action was
    // stopped, and closing the picker with the second tap did not start it again.
    EXPECT_EQ(engine::Director::sharedDirector().actionManager().numberOfRunningActionsInTarget(glow.get()), 0u);
}

TEST_F(InterfaceLayerTest, CanvasComesBackWhenTheInfoOrHomeScreenCloses) {
    // Help exists only on the iPad, so the test leaves the phone that the base set-up chose.
    useDeviceWithToolbar(testsupport::padProfile(), 2);
    bar_->onLayersMenu();
    bar_->onHelp();
    EXPECT_EQ(screens_.infoViews, 1);
    EXPECT_FALSE(canvas_->isTouchEnabled());
    ASSERT_TRUE(screens_.pendingClose);
    screens_.pendingClose();
    // The layers panel had already switched canvas touches off before the info screen opened, so
    // this shows that closing turns them on rather than restoring the earlier value.
    EXPECT_TRUE(canvas_->isTouchEnabled());
    bar_->onLoadMenu();
    EXPECT_EQ(screens_.homeViews, 1);
    EXPECT_FALSE(canvas_->isTouchEnabled());
    screens_.pendingClose();
    EXPECT_TRUE(canvas_->isTouchEnabled());
    // A screen closing after the toolbar went changes nothing.
    bar_->onLoadMenu();
    // Taken out of the hub so that it can run after its toolbar has been replaced. The new toolbar
    // must still work afterwards, which the tap on save checks.
    auto closing = std::move(screens_.pendingClose);
    useDeviceWithToolbar(testsupport::phoneProfile(), 2);
    closing();
    tap(*bar_->saveMenu()->children()[0]);
    EXPECT_EQ(screens_.shares, 1);
}

TEST_F(InterfaceLayerTest, PanelsClosingThemselvesFromTheirOwnButtonsOutliveTheDispatch) {
    // The layer panel's catch-all above it, and its tap on an empty slot.
    tap(*bar_->layersButton());
    // A weak pointer watches the panel's lifetime without extending it; a strong one held here
    // would make the expiry checks below fail.
    std::weak_ptr<engine::Node> panel = bar_->openPanel();
    ASSERT_NE(std::dynamic_pointer_cast<LayerPanel>(panel.lock()), nullptr);
    tap(Point{50, 600});
    EXPECT_EQ(bar_->viewState(), 0);
    EXPECT_EQ(bar_->openPanel(), nullptr);
    EXPECT_FALSE(panel.expired()) << "kept until the next tick";
    step(0.02f);
    EXPECT_TRUE(panel.expired());

    tap(*bar_->layersButton());
    auto layers = std::dynamic_pointer_cast<LayerPanel>(bar_->openPanel());
    ASSERT_NE(layers, nullptr);
    panel = layers;
    LensTextureIcon& empty = *layers->iconItems()[4];
    // The strong pointer must go before the tap, or the panel could never expire. `empty` stays
    // valid because the toolbar still owns the panel.
    layers.reset();
    tap(empty);
    EXPECT_EQ(bar_->viewState(), 2);
    EXPECT_NE(std::dynamic_pointer_cast<EffectsPanel>(bar_->openPanel()), nullptr);
    EXPECT_EQ(bar_->openPanel()->zOrder(), 2000);
    // Icon 4 selects slot 1004, so the tap chose the layer to fill before the picker opened at the
    // add button's z.
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1004);
    step(0.02f);
    EXPECT_TRUE(panel.expired());
}

} // namespace
