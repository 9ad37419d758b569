#pragma once
// The toolbar on the test canvas: a small catalogue (two categories, icons
// in the fixture bundle), the real toolbar attached to the canvas, and taps
// on any node through the touch dispatcher.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/InterfaceLayer.h"
#include "effects/TZEffectFactory.h"
#include "tests/editor/CanvasTestSupport.h"
#include "tests/support/TouchInjector.h"

// Keeps the info screen's closing for the test to run.
class ScreenHub : public TestHub {
public:
    void showHomeView(std::function<void()> closed) override {
        ++homeViews;
        pendingClose = std::move(closed);
    }
    void showInfoView(std::function<void()> closed) override {
        ++infoViews;
        pendingClose = std::move(closed);
    }
    void shareImage() override { ++shares; }
    std::function<void()> pendingClose;
    int homeViews = 0, infoViews = 0, shares = 0;
};

class ToolbarTest : public CanvasTest {
protected:
    static constexpr int kDinosaurs = 2000, kFlares = 6000, kEmpty = 3000;

    void SetUp() override {
        CanvasTest::SetUp();
        AppDelegate::install(&screens_);
        TZEffectLayer::setEffectCatalogue(catalogue_);
        writePNG(bundle_.file("fixtureIcon.png"), solidImage(36, 36, 200, 120, 40, 255));
        // Three category tabs make a strip wider than the phone.
        for (int id : {kDinosaurs, kFlares, kEmpty})
            for (const char* suffix : {".png", "_p.png"})
                writePNG(bundle_.file("cat" + std::to_string(id) + suffix), solidImage(400, 60, 90, 90, 90, 255));
        factory_->setEffectCategories({category(kDinosaurs, "Dinosaurs", true), category(kFlares, "Lens Flares", false),
                                       category(kEmpty, "Empty", true)});
        std::vector<TZEffect> icons;
        // Seven visible dinosaurs (named out of order) and a hidden one; four flares.
        const char* names[] = {"Trex", "Allosaur", "Raptor", "Bronto", "Stego", "Ptero", "Dimetro"};
        for (int i = 0; i < 7; ++i) icons.push_back(effect(kDinosaurs + 1 + i, names[i], kDinosaurs, true));
        icons.push_back(effect(kDinosaurs + 50, "Hidden", kDinosaurs, false));
        for (int i = 0; i < 4; ++i)
            icons.push_back(effect(kFlares + 1 + i, "Flare " + std::to_string(i), kFlares, true, std::to_string(9 - i)));
        factory_->setEffectIcons(icons);
        factory_->setHelpTextArray({{1, kDinosaurs, "Tap a dinosaur"}});
        screens_.setEffectFactory(factory_);
        for (const auto& e : icons) {
            const engine::Color3B colour = colourOf(e.effectID);
            catalogue_->recipes[e.effectID] = [colour](TZEffectLayer& l) { l.addChild(square(colour, 30, {0, 0})); };
        }
        useDeviceWithToolbar(testsupport::phoneProfile(), 2);
    }
    void TearDown() override {
        bar_.reset();
        screens_.setEffectFactory(nullptr);
        CanvasTest::TearDown();
    }
    void useDeviceWithToolbar(const services::DeviceProfile& profile, float scale) {
        bar_.reset();
        useDevice(profile, scale);
        attachToolbar();
    }
    void attachToolbar() {
        bar_ = InterfaceLayer::attach(*canvas_);
        ASSERT_NE(bar_, nullptr);
    }
    static TZEffectCategory category(int id, const std::string& name, bool sortByName) {
        TZEffectCategory c;
        c.categoryID = id;
        c.name = name;
        c.buttonPath = "cat" + std::to_string(id) + ".png";
        c.buttonPressedPath = "cat" + std::to_string(id) + "_p.png";
        c.sortByName = sortByName;
        return c;
    }
    static TZEffect effect(int id, const std::string& name, int category, bool visible, std::string sub = "") {
        TZEffect e;
        e.effectID = id;
        e.name = name;
        e.iconPath = "fixtureIcon.png";
        e.visible = visible;
        e.category = category;
        e.subCategory = std::move(sub);
        return e;
    }
    // Each effect draws a square of its own colour over the layer's origin.
    static engine::Color3B colourOf(int effectID) {
        return {uint8_t(40 + effectID * 53 % 200), uint8_t(40 + effectID * 97 % 200), uint8_t(40 + effectID * 31 % 200)};
    }
    // A tap at the node's centre.
    void tap(const engine::Node& node) {
        const Size s = node.contentSize();
        touches_.tap(++touchID_, node.convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void tap(Point at) { touches_.tap(++touchID_, at); }

    ScreenHub screens_;
    std::shared_ptr<TZEffectFactory> factory_ = std::make_shared<TZEffectFactory>();
    InterfaceLayerPtr bar_;
    testsupport::TouchInjector touches_;
    int touchID_ = 0;
};
