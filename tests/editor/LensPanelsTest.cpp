// The filter and texture panels as the toolbar opens them on the canvas:
// presets and textures chosen from the strip, the sliders and the record,
// the phone's choosers, the flips, and the switches between the panels.
#include <algorithm>

#include "editor/FilterPanel.h"
#include "editor/TexturePanel.h"
#include "tests/editor/CanvasTestSupport.h"
#include "tests/editor/CaptionBoxes.h"

namespace {

// Opens the real filter and texture panels on a real canvas, with a toolbar that just records what
// the panels ask of it. Choosing an icon or moving a slider goes from the panel to the canvas and
// its image or texture record, and the tests read the result there. The panels report strip
// positions, closing and panel switches to the toolbar, which carries none of them out, so a test
// that needs a panel gone removes it itself. The fixture's open functions wire panel, canvas and
// toolbar together before adding the panel as a child.
class RecordingToolbar : public LensPanelToolbar {
public:
    void setFilterPanelX(float x) override { filterX.push_back(x); }
    void setTexturePanelX(float x) override { textureX.push_back(x); }
    void onTextureIcon() override { ++textureIcons; }
    void onFilterIcon() override { ++filterIcons; }
    void closePanel() override { ++closes; }
    std::vector<float> filterX, textureX;
    int textureIcons = 0, filterIcons = 0, closes = 0;
};

// Makes one visible entry per ID plus a hidden one with ID 99. The hidden entry has a usable icon
// path, so if it stays out of the strip that is due to its visible flag and not to a missing
// picture.
std::vector<TZEffect> entries(const std::string& prefix, std::vector<int> ids) {
    std::vector<TZEffect> list;
    auto entry = [&](int id, const std::string& name, const std::string& icon, bool visible) {
        TZEffect e;
        e.effectID = id, e.name = name, e.iconPath = icon, e.visible = visible;
        list.push_back(e);
    };
    for (int id : ids) entry(id, "Entry " + std::to_string(id), prefix + std::to_string(id) + ".png", true);
    entry(99, "Hidden", prefix + "1.png", false);
    return list;
}

class LensPanelsTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // Small plain grey pictures stand in for the large textures. They are PNG data under .jpg
        // names.
        for (const char* name : {"bigRoundSpotsTexture.jpg", "bigSpotsTexture.jpg"})
            writePNG(bundle_.file(name), solidImage(64, 64, 60, 60, 60, 255));
    }
    FilterPanelPtr openFilterPanel() {
        // ID 9 is absent from this list, and the test of an unlisted preset depends on that. The
        // list also has to be long enough for the strip to scroll on a phone.
        FilterPanelPtr panel = FilterPanel::create(entries("filterIcon", {0, 3, 7, 12, 13, 14, 15, 16}));
        panel->setMainLayer(canvas_.get());
        panel->setInterfaceLayer(&bar_);
        panel->setCurrentPositionX(-20);
        panel->setImageProperties(canvas_->mainImage()->ip());
        canvas_->addChild(panel, 100, 5);
        return panel;
    }
    TexturePanelPtr openTexturePanel() {
        TexturePanelPtr panel = TexturePanel::create(entries("textureIcon", {0, 5, 6}), canvas_->getTextureProperties());
        panel->setMainLayer(canvas_.get());
        panel->setInterfaceLayer(&bar_);
        // The current choice and opacity are handed over from the canvas, so a reopened panel
        // starts from what the user left there and not from defaults.
        panel->setTextureID(canvas_->currentTextureID(), canvas_->getTextureOpacity());
        canvas_->addChild(panel, 100, 6);
        return panel;
    }
    // Gives the sliders in a fixed order, gamma, saturation, top gradient, vignette, so results
    // can be compared as lists. Absent sliders are skipped. The pointers are borrowed and last as
    // long as the panel.
    static std::vector<GzControlSlider*> visibleSliders(const FilterPanel& p) {
        std::vector<GzControlSlider*> shown;
        for (const auto* s : {&p.gammaSlider(), &p.saturationSlider(), &p.topGradientSlider(), &p.vignetteSlider()})
            if (*s && (*s)->visible()) shown.push_back(s->get());
        return shown;
    }
    // Finds an icon by tag, which is the effect ID and not the place in the strip: ID 7 sits at
    // index 2. An unknown tag throws, which fails the test with its number instead of returning a
    // dangling reference.
    static LensTextureIcon& icon(const LensPanel& panel, int tag) {
        for (const auto& i : panel.icons())
            if (i->tag() == tag) return *i;
        throw std::runtime_error("no icon " + std::to_string(tag));
    }
    RecordingToolbar bar_;
};

TEST_F(LensPanelsTest, ChoosingAPresetAppliesItMarksOneIconAndLoadsTheSliders) {
    // Set before the panel is opened, so that opening it has a mark to show on icon 3.
    canvas_->setLensFilter(3);
    FilterPanelPtr panel = openFilterPanel();
    std::vector<int> tags;
    for (const auto& i : panel->icons()) tags.push_back(i->tag());
    EXPECT_EQ(tags, (std::vector<int>{0, 3, 7, 12, 13, 14, 15, 16}));  // the hidden entry is not listed
    EXPECT_EQ(panel->icons().front()->text(), "ENTRY 0");
    EXPECT_EQ(panel->markedIcons(), std::vector<int>{3});

    icon(*panel, 7).activate();
    EXPECT_EQ(panel->markedIcons(), std::vector<int>{7});
    const TZImageProperties& ip = *canvas_->mainImage()->ip();
    EXPECT_EQ(canvas_->currentFilterID(), 7);
    EXPECT_EQ(ip.lensFilterTypeID, 7);
    EXPECT_FLOAT_EQ(panel->gammaSlider()->value(), 0.8f);
    EXPECT_FLOAT_EQ(panel->saturationSlider()->value(), 0.0f);
    EXPECT_FLOAT_EQ(panel->topGradientSlider()->value(), 0.4f);
    EXPECT_FLOAT_EQ(panel->vignetteSlider()->value(), 0.3f);
    ASSERT_FALSE(bar_.filterX.empty());
    // The -20 comes from openFilterPanel. No step() is called in this test, so the report does not
    // depend on the tick.
    EXPECT_FLOAT_EQ(bar_.filterX.back(), -20);

    // A slider writes its field and the photo shows it at once.
    panel->gammaSlider()->setValue(2.0f);
    EXPECT_FLOAT_EQ(canvas_->mainImage()->ip()->customGamma, 2.0f);
    // Choosing "None" puts the neutral values back.
    icon(*panel, 0).activate();
    EXPECT_EQ(panel->markedIcons(), std::vector<int>{0});
    EXPECT_FLOAT_EQ(canvas_->mainImage()->ip()->customGamma, 1.0f);
    EXPECT_FLOAT_EQ(panel->gammaSlider()->value(), 1.0f);

    panel->onCancel();
    EXPECT_EQ(bar_.closes, 1);
}

TEST_F(LensPanelsTest, OpeningClampsTheRecordAndAnUnlistedPresetMarksNothing) {
    // A reference to the photo's own record, so the checks below see what opening the panel wrote
    // back. Saturation 1.3 is cut to 1.0 and vignette 3.0 to 2.5, while gamma 1.5 lies within its
    // range and is left alone.
    TZImageProperties& ip = *canvas_->mainImage()->ip();
    ip.customSaturation = 1.3f;
    ip.customVignette = 3.0f;
    ip.customGamma = 1.5f;
    ip.lensFilterTypeID = 9;
    FilterPanelPtr panel = openFilterPanel();
    EXPECT_FLOAT_EQ(ip.customSaturation, 1.0f);
    EXPECT_FLOAT_EQ(ip.customVignette, 2.5f);
    EXPECT_FLOAT_EQ(ip.customGamma, 1.5f);
    EXPECT_TRUE(panel->markedIcons().empty());
}

TEST_F(LensPanelsTest, PhoneShowsOneAdjustmentAtATimeAndSwitchesToTheTexturePanel) {
    FilterPanelPtr panel = openFilterPanel();
    EXPECT_EQ(visibleSliders(*panel), std::vector<GzControlSlider*>{panel->gammaSlider().get()});
    EXPECT_TRUE(panel->gammaLabel()->visible());
    // The sliders take turns in one place on the phone, so the next one shown must appear exactly
    // here.
    const Point place = panel->gammaSlider()->position();

    panel->onSaturationItem();
    EXPECT_EQ(visibleSliders(*panel), std::vector<GzControlSlider*>{panel->saturationSlider().get()});
    EXPECT_EQ(panel->saturationSlider()->position(), place);
    EXPECT_FALSE(panel->gammaLabel()->visible());
    // The choosers work as a group: index 1 marks the one in use, and the one used before falls
    // back to 0.
    EXPECT_EQ(panel->saturationItem()->selectedIndex(), 1u);
    EXPECT_EQ(panel->brightnessItem()->selectedIndex(), 0u);
    panel->onVignetteItem();
    EXPECT_EQ(visibleSliders(*panel), std::vector<GzControlSlider*>{panel->vignetteSlider().get()});
    panel->onTopGradientItem();
    EXPECT_EQ(visibleSliders(*panel), std::vector<GzControlSlider*>{panel->topGradientSlider().get()});

    // The toolbar keeps the strip's place at every tick.
    const float x = panel->scroller().minimumX() / 2;
    ASSERT_LT(x, 0.0f);
    panel->setCurrentPositionX(x);
    // Cleared after the move, so that what is recorded next comes from the tick.
    bar_.filterX.clear();
    step(0.05f);
    ASSERT_FALSE(bar_.filterX.empty());
    EXPECT_FLOAT_EQ(bar_.filterX.back(), x);
    panel->onTextureIcon();
    EXPECT_EQ(bar_.textureIcons, 1);
    EXPECT_FLOAT_EQ(bar_.filterX.back(), x);
}

TEST_F(LensPanelsTest, TabletShowsAllFourAdjustmentsAndNoPanelSwitch) {
    // The device is chosen before the panels are created, since it decides which controls they
    // build. On the tablet the getters of the phone's chooser menu and switch button return null.
    useDevice(testsupport::padProfile(services::DeviceOrientation::Portrait), 2.0f);
    FilterPanelPtr panel = openFilterPanel();
    EXPECT_EQ(visibleSliders(*panel).size(), 4u);
    EXPECT_EQ(panel->sliderMenu(), nullptr);
    TexturePanelPtr textures = openTexturePanel();
    EXPECT_EQ(textures->filterButton(), nullptr);
}

TEST_F(LensPanelsTest, TexturePanelChoosesFlipsAndKeepsTheUsersOpacity) {
    canvas_->setLensTexture(5);
    canvas_->setTextureOpacity(0.7f);
    TexturePanelPtr panel = openTexturePanel();
    EXPECT_EQ(panel->markedIcons(), std::vector<int>{5});
    EXPECT_FLOAT_EQ(panel->opacitySlider()->value(), 0.7f);
    const auto& texture = canvas_->lensTexture()->lensTexture();
    ASSERT_NE(texture, nullptr);
    // 0.7 x 255 = 178.5, of which the sprite's opacity keeps 178.
    EXPECT_EQ(texture->opacity(), 178);

    panel->onFlipX();
    EXPECT_TRUE(canvas_->getTextureProperties()->flipX);
    // Mirroring is done with a negative horizontal scale, so the sign shows the flip whatever the
    // texture's size.
    EXPECT_LT(texture->scaleX(), 0.0f);
    panel->opacitySlider()->setValue(0.0f);
    EXPECT_EQ(texture->opacity(), 0);  // invisible, still chosen
    EXPECT_EQ(canvas_->currentTextureID(), 5);
    EXPECT_LT(texture->scaleX(), 0.0f);

    // Opening again shows the opacity the user left, not the default.
    panel->opacitySlider()->setValue(0.3f);
    // The recording toolbar closes nothing, so the old panel is removed by hand; otherwise two
    // children would carry tag 6.
    canvas_->removeChild(panel, true);
    panel = openTexturePanel();
    EXPECT_FLOAT_EQ(panel->opacitySlider()->value(), 0.3f);
    EXPECT_TRUE(canvas_->getTextureProperties()->flipX);

    // Another texture starts unmirrored at the opacity the canvas reports.
    icon(*panel, 6).activate();
    EXPECT_EQ(panel->markedIcons(), std::vector<int>{6});
    EXPECT_EQ(canvas_->currentTextureID(), 6);
    // The flip belongs to the texture chosen before and is dropped with it. The opacity goes from
    // the user's 0.3 to 0.8, and the slider and the record's brightness have to agree on it.
    EXPECT_FALSE(canvas_->getTextureProperties()->flipX);
    EXPECT_GT(canvas_->lensTexture()->lensTexture()->scaleX(), 0.0f);
    EXPECT_FLOAT_EQ(panel->opacitySlider()->value(), 0.8f);
    EXPECT_FLOAT_EQ(canvas_->getTextureProperties()->brightness, 0.8f);

    icon(*panel, 0).activate();
    EXPECT_EQ(canvas_->currentTextureID(), 0);
    // ID 0 stands for no texture: the sprite is gone and the getter returns null, unlike the zero
    // opacity above, which kept it.
    EXPECT_EQ(canvas_->lensTexture()->lensTexture(), nullptr);

    panel->onFilterIcon();
    EXPECT_EQ(bar_.filterIcons, 1);
    EXPECT_FALSE(bar_.textureX.empty());
}

TEST_F(LensPanelsTest, LongCaptionsOfAFullTextureStripStayApart) {
    // The names cover the ways a caption can be fitted: short, shrunk, split at a space, and one
    // long word with no space. They share one icon picture, so the icons are alike and the
    // captions alone make the difference.
    const char* names[] = {"Fine Grain", "Film Grain", "Coarse Grain", "Anamorphic Dust", "Dust",
                           "Supercalifragilisticexpialidocious", "Light Leak Warm Sunset Glow", "Bokeh"};
    std::vector<TZEffect> list;
    for (int i = 0; i < 8; ++i) {
        TZEffect e;
        e.effectID = i, e.name = names[i], e.iconPath = "textureIcon0.png", e.visible = true;
        list.push_back(e);
    }
    TexturePanelPtr panel = TexturePanel::create(list, canvas_->getTextureProperties());
    ASSERT_NE(panel, nullptr);
    canvas_->addChild(panel, 100, 6);
    ASSERT_EQ(panel->icons().size(), 8u);
    const std::vector<CaptionBox> captions = captionBoxes(panel->icons());
    ASSERT_EQ(captions.size(), 8u);
    expectCaptionsApart(captions);
    EXPECT_EQ(panel->icons()[5]->text(), "SUPERCALIFRAGILISTICEXPIALIDOCIOUS") << "the icon keeps the whole name";
}

TEST_F(LensPanelsTest, WithoutARecordTheControlsChangeNothingButATextureIsStillChosen) {
    TexturePanelPtr panel = TexturePanel::create(entries("textureIcon", {5}), nullptr);
    panel->setMainLayer(canvas_.get());
    // A copy, not a reference: comparing the record with itself would pass even if the controls
    // had changed it.
    const auto before = *canvas_->getTextureProperties();
    panel->onFlipX();
    panel->onFlipY();
    panel->opacitySlider()->setValue(0.1f);
    EXPECT_EQ(canvas_->getTextureProperties()->flipX, before.flipX);
    EXPECT_FLOAT_EQ(canvas_->getTextureProperties()->brightness, before.brightness);
    // Choosing goes through the main layer, so it works without a record, and here also without a
    // toolbar.
    icon(*panel, 5).activate();
    EXPECT_EQ(canvas_->currentTextureID(), 5);
}

} // namespace
