// The editor the window builds, used by hand through its toolbar on a phone
// and an iPad: open the picker, place three sky objects into three slots,
// bring the first to the front in the layer panel; the slots stack in the
// new order (the order's pixels are checked with opaque effects in the
// layer panel's tests). Screenshots of each
// step are kept beside the test binary (toolbar-screens/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/HeadlessLaunch.h"
#include "editor/EffectsPanel.h"
#include "editor/FilterPanel.h"
#include "editor/FullEditPanel.h"
#include "editor/InterfaceLayer.h"
#include "editor/LayerPanel.h"
#include "editor/MainLayer.h"
#include "editor/MaskPanel.h"
#include "editor/TexturePanel.h"
#include "platform/engine/Director.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/Framebuffer.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/TouchInjector.h"

namespace {

constexpr int kSky = 700000;

// Each test runs once per parameter value: true starts the iPad profile, false the phone. SetUp
// leaves a launched editor with a photo, drawn once into an offscreen framebuffer, and the tests
// then drive it mostly by taps on toolbar and panel nodes.
class ToolbarFlowTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string error;
        launch_ = HeadlessLaunch::start(GetParam() ? testsupport::padProfile() : testsupport::phoneProfile(), error);
        ASSERT_NE(launch_, nullptr) << error;
        const Size px = engine::Director::sharedDirector().winSizeInPixels();
        screen_ = gl::Framebuffer::create(int(px.width), int(px.height), &error);
        ASSERT_NE(screen_, nullptr) << error;
        // Stays bound for the whole test, since both the director's steps and the screenshots work
        // on the bound framebuffer.
        screen_->bind();
        // An evening sky over dark ground.
        gfx::Image photo(1200, 900);
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 1200; ++x) {
                uint8_t* p = photo.pixel(x, y);
                const bool ground = y > 640;
                // The sky shifts from (60, 70, 140) in the top row to (166, 141, 87) at y 640, the
                // last sky row, so no channel leaves the range of a byte.
                p[0] = uint8_t(ground ? 24 : 60 + y / 6), p[1] = uint8_t(ground ? 30 : 70 + y / 9);
                p[2] = uint8_t(ground ? 28 : 140 - y / 12), p[3] = 255;
            }
        foundation::RandomSource::shared().seed(3);
        launch_->hub().setMainImage(std::move(photo));
        toolbar_ = dynamic_cast<InterfaceLayer*>(launch_->mainLayer().interfaceLayer());
        ASSERT_NE(toolbar_, nullptr);
        frame();
    }
    // Released in the reverse of the order SetUp made them. The toolbar pointer does not own its
    // layer, so it must not be used once the launch is gone.
    void TearDown() override {
        screen_.reset();
        launch_.reset();
    }
    void frame() { engine::Director::sharedDirector().step(1.0f / 60); }
    // Touches the middle of the node, converted from its own coordinates to the world's, so the
    // test needs no screen positions and works on both devices. Each tap gets a fresh touch
    // number, and the frame that follows lets the editor act on it before the next check.
    void tap(const engine::Node& node) {
        const Size s = node.contentSize();
        touches_.tap(++touch_, node.convertToWorldSpace({s.width / 2, s.height / 2}));
        frame();
    }
    // Steps one more frame first, so the picture shows the latest state; a screenshot therefore
    // also moves the editor's time on by a sixtieth of a second. The files are for looking at and
    // are not compared with anything.
    void screenshot(const std::string& name) {
        frame();
        const auto pixels = gl::Framebuffer::readPixels(0, 0, screen_->width(), screen_->height());
        gfx::Image image(screen_->width(), screen_->height());
        // The pixels read back start with the bottom row, while the image starts with the top one,
        // so the rows are copied in reverse. With a height of 4, image row 0 comes from row 3 of
        // the buffer.
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(&pixels[size_t(image.height() - 1 - y) * size_t(image.width()) * 4], size_t(image.width()) * 4,
                        image.pixel(0, y));
        const std::string dir = "toolbar-screens";
        std::filesystem::create_directories(dir);
        if (auto png = gfx::encodePNG(image))
            foundation::FileSystem::writeFileAtomically(dir + "/" + (GetParam() ? "ipad-" : "phone-") + name + ".png",
                                                        *png);
    }
    // Null when no panel is open and also when the open panel is of another kind, so a non-null
    // result proves which panel is showing. The pointer is borrowed from the toolbar and is asked
    // for again after each change of panel.
    EffectsPanel* picker() const { return dynamic_cast<EffectsPanel*>(toolbar_->openPanel().get()); }
    LayerPanel* layers() const { return dynamic_cast<LayerPanel*>(toolbar_->openPanel().get()); }
    gfx::ImageRef finalPicture() {
        gfx::ImageRef picture = launch_->mainLayer().renderFlare();
        EXPECT_NE(picture, nullptr);
        return picture;
    }
    // Compares row by row over width times 4 bytes, so padding at the end of a row cannot make two
    // equal pictures differ.
    static bool samePixels(const gfx::Image& a, const gfx::Image& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y)
            if (!std::equal(a.pixel(0, y), a.pixel(0, y) + size_t(a.width()) * 4, b.pixel(0, y))) return false;
        return true;
    }
    // Neighbouring icons of a lens strip stand their own picture and the
    // padding apart, their borders clear of each other.
    static void expectIconsApart(const LensPanel& panel) {
        const auto& icons = panel.icons();
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty strip.
        for (size_t i = 0; i + 1 < icons.size(); ++i) {
            const LensTextureIcon& icon = *icons[i];
            const double pitch = icons[i + 1]->position().x - icon.position().x;
            // An icon 100 wide at scale 0.5 has to be followed by its neighbour 50 units plus the
            // padding further on.
            EXPECT_NEAR(pitch, icon.contentSize().width * icon.scaleX() + LensPanel::kIconPadding, 0.01) << i;
            ASSERT_NE(icon.iconBorder(), nullptr);
            // The border is sized inside the icon, so its width on the strip takes both scales:
            // its own and the icon's.
            const double border = icon.iconBorder()->contentSize().width * icon.iconBorder()->scaleX() * icon.scaleX();
            EXPECT_GE(pitch, border) << "icon " << i << " of " << icons.size();
        }
    }
    // Slots 1000-1002 from the bottom of the stack to the top.
    std::vector<int> stack() const {
        MainLayer& canvas = launch_->mainLayer();
        std::vector<int> slots{1000, 1001, 1002};
        // Sorts by ascending z-order, so the last entry is the slot drawn on top.
        std::sort(slots.begin(), slots.end(),
                  [&](int a, int b) { return canvas.effectLayer(a)->zOrder() < canvas.effectLayer(b)->zOrder(); });
        return slots;
    }

    testsupport::TempHome home_;
    foundation::Log::Capture quiet_;
    std::unique_ptr<HeadlessLaunch> launch_;
    std::unique_ptr<gl::Framebuffer> screen_;
    InterfaceLayer* toolbar_ = nullptr;
    testsupport::TouchInjector touches_;
    int touch_ = 0;
};

TEST_P(ToolbarFlowTest, PlaceThreeEffectsAndReorderThemByHand) {
    MainLayer& canvas = launch_->mainLayer();
    screenshot("0-editor");
    tap(*toolbar_->effectsButton());
    ASSERT_NE(picker(), nullptr);
    screenshot("1-picker");
    auto sky = picker()->categoryMenu()->getChildByTag(kSky);
    ASSERT_NE(sky, nullptr);
    tap(*sky);
    ASSERT_GE(picker()->icons().size(), 3u);
    // The picker places an effect into the current slot, so the slot has to be chosen before the
    // icon is tapped.
    canvas.setCurrentEffectLayerID(1000);
    tap(*picker()->icons()[0]);
    screenshot("2-picker-sky");

    // Two more through the layer panel's empty slots, each opening the picker.
    const int effects[] = {int(picker()->icons()[0]->tag()), int(picker()->icons()[1]->tag()),
                           int(picker()->icons()[2]->tag())};
    // Each pass goes from the picker to the layer panel and back: entry i of the panel stands for
    // slot 1000 + i, and tapping it while empty both makes that slot current and opens the picker.
    // The passes fill slots 1001 and 1002.
    for (int i = 1; i < 3; ++i) {
        tap(*toolbar_->layersButton());
        ASSERT_NE(layers(), nullptr);
        if (i == 2) screenshot("3-layers");
        tap(*layers()->iconItems()[size_t(i)]);
        ASSERT_NE(picker(), nullptr) << "an empty slot opens the picker";
        EXPECT_EQ(canvas.currentEffectLayerID(), 1000 + i);
        tap(*picker()->icons()[size_t(i)]);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas.effectLayer(1000 + i)->elementProperties()->effectID, effects[i]);
    EXPECT_EQ(canvas.getEffectCount(), 3);

    // Rendered before the reordering, to be compared with the picture rendered after it.
    const gfx::ImageRef before = finalPicture();
    ASSERT_NE(before, nullptr);
    tap(*toolbar_->layersButton());
    ASSERT_NE(layers(), nullptr);
    tap(*layers()->iconItems()[0]);
    // Ten frames give whatever the tap on the layer entry started a sixth of a second to play out
    // before the next button is used.
    for (int i = 0; i < 10; ++i) frame();
    tap(*layers()->toFrontButton());
    screenshot("4-layers-reordered");
    // A second tap on the button of the open panel closes it.
    tap(*toolbar_->layersButton());
    EXPECT_EQ(toolbar_->openPanel(), nullptr);
    // Slot 1000 has moved from the bottom to the top, and the other two keep their order relative
    // to each other.
    EXPECT_EQ(stack(), (std::vector<int>{1001, 1002, 1000}));
    // Bringing a slot to the front must reorder the ten slots within the z-orders 100 to 109, not
    // lift one above that band. The loop covers the empty slots as well as the three in use.
    for (int slot = 1000; slot < 1010; ++slot) {
        EXPECT_GE(canvas.effectLayer(slot)->zOrder(), 100);
        EXPECT_LE(canvas.effectLayer(slot)->zOrder(), 109);
    }
    // The catalogue's sky objects add light, so their order cannot show in
    // pixels; the picture keeps all three.
    const gfx::ImageRef after = finalPicture();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(samePixels(*before, *after));
    screenshot("5-editor");
}

TEST_P(ToolbarFlowTest, EditMaskFilterAndTextureOpenTheirPanels) {
    MainLayer& canvas = launch_->mainLayer();
    tap(*toolbar_->effectsButton());
    ASSERT_NE(picker(), nullptr);
    auto sky = picker()->categoryMenu()->getChildByTag(kSky);
    ASSERT_NE(sky, nullptr);
    tap(*sky);
    ASSERT_FALSE(picker()->icons().empty());
    canvas.setCurrentEffectLayerID(1000);
    tap(*picker()->icons()[0]);

    tap(*toolbar_->editButton());
    auto* editor = dynamic_cast<FullEditPanel*>(toolbar_->openPanel().get());
    ASSERT_NE(editor, nullptr);
    // The panel has to hold the very properties object of the current effect; with a copy, its
    // changes would not reach the effect.
    EXPECT_EQ(editor->effectProperties(), canvas.getCurrentEffectProperties());
    screenshot("6-edit");

    tap(*toolbar_->maskButton());
    ASSERT_NE(dynamic_cast<MaskPanel*>(toolbar_->openPanel().get()), nullptr) << "one panel at a time";
    EXPECT_EQ(toolbar_->viewState(), InterfaceLayer::kMaskState);
    screenshot("7-mask");
    tap(*toolbar_->maskButton());
    EXPECT_EQ(toolbar_->openPanel(), nullptr);
    EXPECT_EQ(toolbar_->viewState(), InterfaceLayer::kNoPanel);

    tap(*toolbar_->filtersButton());
    auto* filters = dynamic_cast<FilterPanel*>(toolbar_->openPanel().get());
    ASSERT_NE(filters, nullptr);
    EXPECT_FALSE(filters->icons().empty());
    expectIconsApart(*filters);
    screenshot("8-filters");
    // The toolbar may have no textures button. The handler is then called directly, so the texture
    // panel is checked either way.
    if (const auto& textures = toolbar_->texturesButton()) tap(*textures);
    else toolbar_->onTextureIcon();
    auto* texture = dynamic_cast<TexturePanel*>(toolbar_->openPanel().get());
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->icons().empty());
    expectIconsApart(*texture);
    screenshot("9-textures");
}

// The last argument turns the parameter into a readable ending for the test name, so a failure
// tells which device it happened on.
INSTANTIATE_TEST_SUITE_P(Devices, ToolbarFlowTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "iPad" : "phone"; });

} // namespace
