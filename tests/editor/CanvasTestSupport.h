#pragma once
// The editing canvas in tests: a hub of the test's own, a scripted effect
// catalogue, a small fixture bundle (sample picture, launch cover, overlay)
// ahead of the build's bundle (photo shader), a device and a fresh engine.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "editor/MainLayer.h"
#include "effects/TZEffectCatalogue.h"
#include "effects/TZEffectLayer.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/services/DeviceProfile.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"

// Counts the session saves; the rating use count is the test's.
class TestHub : public AppDelegate {
public:
    void updateSessionState() override { ++sessionSaves; }
    int64_t ratingUseCount() const override { return useCount; }
    int sessionSaves = 0;
    int64_t useCount = 0;
};

// Records what the canvas sends its toolbar.
class TestToolbar : public MainLayerToolbar {
public:
    void enableMaskMenu(bool enabled) override { maskMenu.push_back(enabled); }
    void updateUndoMenu() override { ++undoMenuUpdates; }
    void updateView() override { ++viewUpdates; }
    int32_t viewState() const override { return state; }
    void onLoadMenu() override { ++loadMenus; }
    std::vector<bool> maskMenu;
    int undoMenuUpdates = 0, viewUpdates = 0, loadMenus = 0;
    int32_t state = 0;  // 9: the mask panel is open
};

// Recipes by id; every listed id is named "Effect <id>".
class ScriptedCatalogue : public TZEffectCatalogue {
public:
    using Recipe = std::function<void(TZEffectLayer&)>;
    void createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& layer) override {
        if (auto it = recipes.find(effectID); it != recipes.end()) it->second(*layer);
    }
    std::string getEffectName(float effectID) const override { return "Effect " + std::to_string(int(effectID)); }
    std::map<int, Recipe> recipes;
};

class CanvasTest : public EngineGLTest {
protected:
    // Window of 160 x 240 points.
    void SetUp() override {
        EngineGLTest::SetUp();
        writePNG(bundle_.file(MainLayer::kSamplePictureName), solidImage(60, 40, 90, 120, 150, 255));
        writePNG(bundle_.file(MainLayer::kLoadingCoverName), solidImage(32, 64, 0, 0, 0, 255));
        writePNG(bundle_.file(TZImage::kFilterTextureName), solidImage(4, 16, 0, 0, 0, 0));
        writePNG(bundle_.file(MainLayer::kStartupOverlayName), solidImage(20, 40, 255, 255, 255, 255));
        engine::FileUtils::sharedFileUtils().setSearchPaths({bundle_.path(), ORVANTA_TEST_BUNDLE});
        AppDelegate::install(&hub_);
        TZEffectLayer::setEffectCatalogue(catalogue_);
        useDevice(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 160, 240, 2), 2.0f);
    }
    void TearDown() override {
        canvas_.reset();
        scene_.reset();
        device_.reset();
        AppDelegate::install(nullptr);
        EngineGLTest::TearDown();
    }
    // Installs the device, a screen of its size at `scale`, and a fresh
    // canvas in a running scene.
    void useDevice(const services::DeviceProfile& profile, float scale) {
        canvas_.reset();
        scene_.reset();
        engine::Director::resetSharedDirector();
        device_.reset();
        device_.emplace(profile);
        const Size s = profile.screenSize;
        useScreen(int(s.width * scale), int(s.height * scale), scale);
        canvas_ = MainLayer::create();
        ASSERT_NE(canvas_, nullptr);
        canvas_->setInterfaceLayer(&toolbar_);
        scene_ = engine::Scene::create();
        scene_->addChild(canvas_, 0, 0);
        engine::Director::sharedDirector().runWithScene(scene_);
    }
    // A photo of the bitmap, installed as the hub's photo installation does
    // it (without the resize).
    TZImagePtr install(const gfx::Image& image) {
        canvas_->removeMainImage();
        TZImagePtr photo = TZImage::spriteWithCGImage(image);
        canvas_->setPicture(photo);
        return photo;
    }
    // A square sprite of one colour, `side` points, at (x, y) in the layer.
    static engine::SpritePtr square(engine::Color3B colour, double side, Point at) {
        static int counter = 0;
        auto texture = engine::TextureCache::sharedTextureCache().addImage(
            solidImage(4, 4, 255, 255, 255, 255), "square" + std::to_string(++counter));
        auto sprite = engine::Sprite::createWithTexture(texture);
        sprite->setColor(colour);
        sprite->setScale(float(side / sprite->contentSize().width));
        sprite->setPosition(at);
        return sprite;
    }
    // Slot z-orders, 1000 first.
    std::vector<int> slotZ() const {
        std::vector<int> z;
        for (int slot = 1000; slot < 1010; ++slot) z.push_back(canvas_->effectLayer(slot)->zOrder());
        return z;
    }
    void step(float dt) { engine::Director::sharedDirector().step(dt); }

    testsupport::TempDir bundle_;
    TestHub hub_;
    TestToolbar toolbar_;
    std::shared_ptr<ScriptedCatalogue> catalogue_ = std::make_shared<ScriptedCatalogue>();
    std::optional<services::DeviceProfile::Scoped> device_;
    engine::ScenePtr scene_;
    MainLayerPtr canvas_;
};
