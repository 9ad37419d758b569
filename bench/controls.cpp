// The editor's controls on a 2x phone screen, one frame at a time: a slider
// dragged by 100 moves (its label drawn again only when its text changes) and
// a strip of 40 icons coasting, beside a reference frame of the same screen
// without the control. Each frame is timed on the main thread in two parts:
// the control's own work (touch handling, value, layout and label, the
// strip's ticks and actions) against the goal of 0.2 ms, and the drawing
// (traversal and GL submission; the driver's rasterising threads stand in
// for the GPU and are not counted), with its draw calls. Prints both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench/EditorScreen.h"
#include "editor/GzControlSlider.h"
#include "editor/LensTextureIcon.h"
#include "editor/ScrollMenu.h"
#include "editor/StripScroller.h"
#include "platform/engine/ActionManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Fonts.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TouchInjector.h"

using namespace engine;

namespace {

constexpr int kMoves = 100;
constexpr int kIcons = 40;
constexpr float kFrame = 1 / 60.0f;
constexpr double kGoalMs = 0.2;

// Main-thread time of frames, split into the update and the drawing.
struct Frames {
    double updateMs = 0, drawMs = 0, draws = 0, count = 0;
    bool valid() const { return count > 0; }
    double update() const { return updateMs / count; }
    double draw() const { return drawMs / count; }
    double drawsPerFrame() const { return draws / count; }

    // `work` (touches) then the frame's actions and timers, then the draw.
    void frame(const std::function<void()>& work) {
        auto& d = Director::sharedDirector();
        const double t0 = threadMs();
        if (work) work();
        d.actionManager().update(kFrame);
        d.scheduler().update(kFrame);
        const double t1 = threadMs();
        d.drawScene();
        const double t2 = threadMs();
        updateMs += t1 - t0, drawMs += t2 - t1;
        draws += double(d.drawCallsLastFrame());
        count += 1;
    }
    void report(benchmark::State& state) const {
        if (!valid()) return;
        state.counters["update ms"] = update();
        state.counters["draw ms"] = draw();
        state.counters["draws"] = drawsPerFrame();
    }
};

Frames g_reference, g_slider, g_strip;
double g_labelRedraws = 0;

// The editor's dark screen in a running scene.
ScenePtr setUp() {
    if (!testsupport::HeadlessGL::ensure(750, 1334)) return nullptr;
    Director::resetSharedDirector();
    auto& d = Director::sharedDirector();
    d.setContentScaleFactor(2);
    d.setViewSizeInPixels({750, 1334});
    FileUtils::sharedFileUtils().reset();
    FileUtils::sharedFileUtils().setSearchResolutionsOrder({"-hd"});
    Fonts::ensureLoaded();
    auto scene = Scene::create();
    d.runWithScene(scene);
    scene->addChild(LayerColor::create({28, 28, 30, 255}));
    d.drawScene();
    return scene;
}

void tearDown() {
    Director::resetSharedDirector();
    TextureCache::sharedTextureCache().removeAllTextures();
}

void BM_ReferenceFrame(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no GL context");
        return;
    }
    g_reference = {};
    for (auto _ : state) g_reference.frame(nullptr);
    glFinish();
    g_reference.report(state);
    tearDown();
}

// Across the track and back in 100 moves, a frame each.
void BM_SliderDrag100Moves(benchmark::State& state) {
    auto scene = setUp();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    auto slider = GzControlSlider::createSlider();
    if (!slider) {
        state.SkipWithError("slider pictures missing from the bundle");
        return;
    }
    slider->setPosition({187, 300});
    scene->addChild(slider);
    testsupport::TouchInjector touches;
    const double width = slider->backgroundSprite()->contentSize().width, y = slider->contentSize().height / 2;
    auto at = [&](double x) { return slider->convertToWorldSpace({x, y}); };
    long redraws = 0;
    g_slider = {};
    for (auto _ : state) {
        touches.began(1, at(0));
        auto texture = slider->valueLabel()->texture();
        for (int i = 1; i <= kMoves; ++i) {
            const double t = i <= kMoves / 2 ? 2.0 * i / kMoves : 2.0 - 2.0 * i / kMoves;
            g_slider.frame([&] { touches.moved(1, at(width * t)); });
            if (slider->valueLabel()->texture() != texture) ++redraws, texture = slider->valueLabel()->texture();
        }
        touches.ended(1);
    }
    glFinish();
    g_slider.report(state);
    g_labelRedraws = double(redraws) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["label redraws/drag"] = g_labelRedraws;
    slider.reset();
    tearDown();
}

// 40 texture icons in their scroll layer, flung again whenever they rest.
void BM_StripOf40IconsCoasting(benchmark::State& state) {
    auto scene = setUp();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<MenuItemPtr> icons;
    const char* pictures[] = {"icon6001.png", "icon6003.png", "icon6004.png", "icon6019.png", "icon6020.png"};
    for (int i = 0; i < kIcons; ++i)
        icons.push_back(LensTextureIcon::itemFromNormalImage(pictures[i % 5], "thumbGlow.png",
                                                             "LENS " + std::to_string(i + 1), i, {}, nullptr));
    auto menu = ScrollMenu::create(icons);
    menu->alignItemsHorizontally(8);
    menu->setPosition({menu->totalWidth() / 2.0 + 8, 60});
    auto layer = Layer::create();
    layer->addChild(menu);
    scene->addChild(layer);
    StripScroller scroller;
    scroller.setScrollLayer(layer);
    scroller.setLensMenuWidth(menu->totalWidth() + 16);
    g_strip = {};
    for (auto _ : state) {
        g_strip.frame([&] {
            if (scroller.xVel() > -0.5f) {
                scroller.setCurrentPositionX(0);
                scroller.setXVel(-12);
            }
        });
    }
    glFinish();
    g_strip.report(state);
    tearDown();
}

} // namespace

BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderDrag100Moves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripOf40IconsCoasting)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto line = [](const char* what, const Frames& f) {
        if (!f.valid()) return;
        std::printf("%-28s own work %.4f ms a frame (goal under %.1f ms: %s); drawing %.4f ms, %.0f draw calls\n",
                    what, f.update(), kGoalMs, f.update() < kGoalMs ? "met" : "missed", f.draw(),
                    f.drawsPerFrame());
    };
    if (g_reference.valid())
        std::printf("%-28s drawing %.4f ms a frame, %.0f draw calls\n", "reference screen:", g_reference.draw(),
                    g_reference.drawsPerFrame());
    line("slider drag, 100 moves:", g_slider);
    if (g_slider.valid()) std::printf("%-28s %.1f times a drag\n", "  value label drawn:", g_labelRedraws);
    line("strip of 40 icons coasting:", g_strip);
    return 0;
}
