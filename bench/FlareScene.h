#pragma once
// The editor's canvas with the start photo fitted to the view and lens
// flares over it, each in its own effect layer clipped to the photo
// rectangle, built as the canvas builds it, without the canvas itself; on
// the phone's screen (750 x 1334 pixels at content scale 2).
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "editor/DirectorAdaptations.h"
#include "editor/ResolutionLookup.h"
#include "effects/TZEffectFactory.h"
#include "effects/TZEffectLayer.h"
#include "effects/TZImage.h"
#include "platform/engine/Director.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextureCache.h"
#include "platform/gl/StateCache.h"
#include "tests/support/HeadlessGL.h"

namespace benchscene {

// The ten largest lens flares of the recipe book.
inline constexpr int kFlares[] = {6004, 6044, 6027, 6068, 6003, 6043, 6058, 6030, 6054, 6067};

// The canvas as the effect layers read it: centred, zoom 1, portrait.
class StillCanvas : public TZEffectLayerHost {
public:
    float viewScale() const override { return 1.0f; }
    Point getTransformedViewShift() const override { return {0, 0}; }
    int getCurrentDeviceOrientation() const override { return 1; }
};

struct FlareScene {
    engine::ScenePtr scene;
    std::shared_ptr<StillCanvas> host;
    std::unique_ptr<TZEffectFactory> factory;
    size_t elements = 0;
    std::string error;
};

inline FlareScene buildScene(size_t flares) {
    FlareScene s;
    auto& director = engine::Director::sharedDirector();
    DirectorAdaptations::install();
    ResolutionLookup::shared().reset();
    DirectorAdaptations::enableHighResolution(true);
    const Size px = director.surfaceSizeInPixels({750, 1334});
    if (!testsupport::HeadlessGL::ensure(int(px.width), int(px.height))) {
        s.error = "no GL context";
        return s;
    }
    gl::StateCache::shared().invalidate();
    director.setViewSizeInPixels(px);
    director.setClearColor(0, 0, 0, 1);

    const Size win = director.winSize();
    const Size view{win.width * 0.9, win.height * 0.9};
    TZImage::setViewSizeProvider([view] { return view; });

    s.factory = std::make_unique<TZEffectFactory>();
    s.factory->loadData();
    TZEffectFactory* factory = s.factory.get();
    TZEffectLayer::setEffectCatalogue(std::make_shared<TZEffectFactoryCatalogue>([factory] { return factory; }));

    s.scene = engine::Scene::create();
    auto canvas = engine::Layer::create();
    canvas->setContentSize(win);
    canvas->setAnchorPoint({0.5, 0.5});
    canvas->setIgnoreAnchorPointForPosition(false);
    const Point centre{win.width / 2, win.height / 2};
    canvas->setPosition(centre);
    s.scene->addChild(canvas, 0);

    auto photo = TZImage::spriteWithFile("startPhoto.jpg");
    if (!photo) {
        s.error = "no start photo";
        return s;
    }
    const Size c = photo->contentSize();
    photo->setScale(static_cast<float>(std::min(view.width / c.width, view.height / c.height)));
    photo->setPosition(centre);
    canvas->addChild(photo, 1);
    const Size photoSize = photo->scaledSize();

    s.host = std::make_shared<StillCanvas>();
    int slot = 1000;
    for (size_t i = 0; i < flares && i < std::size(kFlares); ++i) {
        auto layer = TZEffectLayer::create(photoSize);
        layer->setMainLayer(s.host);
        layer->createEffect(kFlares[i]);
        canvas->addChild(layer, 100, slot++);
        layer->setPosition(centre);
        // Lights spread over the photo: two turns of a widening spiral.
        const double a = double(i) * 2 * std::numbers::pi / 5;
        const double r = 40 + 14 * double(i);
        layer->setEffectPosition({r * std::cos(a), r * std::sin(a) * 1.3});
        s.elements += layer->childrenCount();
    }
    director.runWithScene(s.scene);
    return s;
}

inline void tearDown() {
    TZEffectLayer::setEffectCatalogue(nullptr);
    TZImage::setViewSizeProvider({});
    engine::Director::resetSharedDirector();
    engine::TextureCache::sharedTextureCache().removeAllTextures();
}

} // namespace benchscene
