// One editor frame on the phone's screen (750 x 1334 pixels at content
// scale 2): the start photo fitted to the view and ten different lens flares
// over it, each in its own effect layer clipped to the photo rectangle, drawn
// and finished on this machine's renderer. Goal: 8 ms or less. Time is the
// wall-clock time of one frame; "draws" counts the frame's draw calls and
// "elements" the flare elements.
//
// The scene is built as the canvas builds it, without the canvas itself.
// FLARE_FRAME_PNG=path also writes one drawn frame to a PNG file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "editor/DirectorAdaptations.h"
#include "editor/ResolutionLookup.h"
#include "effects/TZEffectFactory.h"
#include "effects/TZEffectLayer.h"
#include "effects/TZImage.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/GL.h"
#include "platform/gl/StateCache.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/services/DeviceProfile.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/HeadlessGL.h"

namespace {

// The ten largest lens flares of the recipe book.
constexpr int kFlares[] = {6004, 6044, 6027, 6068, 6003, 6043, 6058, 6030, 6054, 6067};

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

FlareScene buildScene(size_t flares) {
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

void tearDown() {
    TZEffectLayer::setEffectCatalogue(nullptr);
    TZImage::setViewSizeProvider({});
    engine::Director::resetSharedDirector();
    engine::TextureCache::sharedTextureCache().removeAllTextures();
}

// User and system time of every thread of the process.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void writeFramePNG(const char* path) {
    gfx::Image frame = testsupport::readScreen();
    auto png = gfx::encodePNG(frame);
    if (!png) return;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    std::printf("frame written to %s\n", path);
}

void BM_FlareFrame750x1334(benchmark::State& state) {
    services::DeviceProfile::Scoped device(testsupport::phoneProfile());
    foundation::RandomSource::shared().seed(1);
    FlareScene s;
    {
        foundation::Log::Capture quiet;
        s = buildScene(static_cast<size_t>(state.range(0)));
    }
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        tearDown();
        return;
    }
    auto& director = engine::Director::sharedDirector();
    director.drawScene();
    glFinish();
    static bool written = false;
    if (const char* path = std::getenv("FLARE_FRAME_PNG"); path && !written && state.range(0) == 10) {
        writeFramePNG(path);
        written = true;
    }

    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        director.drawScene();
        glFinish();
    }
    // The renderer draws on threads of its own: the work of all threads.
    state.counters["cpu_ms_all_threads"] =
        (processCpuSeconds() - cpuBefore) * 1000.0 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["draws"] = double(director.drawCallsLastFrame());
    state.counters["elements"] = double(s.elements);
    s.scene.reset();
    tearDown();
}
// 10 is the goal's frame; 0 (the photo alone) and 1 show the floor and the
// cost of one flare.
BENCHMARK(BM_FlareFrame750x1334)->Arg(10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    std::printf("one editor frame with ten lens flares, goal: 8 ms or less\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
