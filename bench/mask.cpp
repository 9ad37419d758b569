// Mask painting on a 4096-pixel effect: a stroke of 500 dabs (each dab is one
// touch move, so painting holds 60 fps while a dab takes well under a frame,
// 16.7 ms; dabs per second printed), and the undo of a layer with 50 strokes
// of 200 dabs each (goal: 100 ms or less), which puts back the mask kept from
// before the last stroke, and its redo; the undo of the stroke before it,
// which replays every remaining dab; and the first touch of a stroke over a
// painted mask.
// The reference is one brush event drawn into the mask and finished, the unit
// both are made of.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "effects/SolidElement.h"
#include "effects/TZEffectLayer.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/gl/GL.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempHome.h"

namespace {

constexpr int kEdgePixels = 4096;

struct Scene {
    TZEffectLayerPtr layer;
    std::shared_ptr<SolidElement> element;
};

// An effect layer with one shaded element of 4096 x 4096 pixels at the
// phone's content scale 2, painted with the bundle's brushes.
Scene makeScene() {
    auto& director = engine::Director::sharedDirector();
    director.setContentScaleFactor(2);
    gfx::Image picture(kEdgePixels, kEdgePixels);
    for (int y = 0; y < kEdgePixels; ++y)
        for (int x = 0; x < kEdgePixels; ++x) {
            uint8_t* p = picture.pixel(x, y);
            p[0] = 250, p[1] = 180, p[2] = 90, p[3] = 255;
        }
    static testsupport::TempDir dir;
    const std::string file = dir.file("maskBenchObject.png");
    if (auto bytes = gfx::encodePNG(picture)) foundation::FileSystem::writeFileAtomically(file, *bytes);
    const char* bundle = std::getenv("ORVANTA_BUNDLE");
    engine::FileUtils::sharedFileUtils().setSearchPaths({dir.path(), bundle ? bundle : ORVANTA_BENCH_BUNDLE});
    Scene s;
    s.layer = TZEffectLayer::create({375, 667});
    s.element = SolidElement::createWithFile("maskBenchObject.png", 1, 1, 1);
    if (!s.layer || !s.element || !s.element->mask()) return {};
    s.layer->addChild(s.element);
    s.layer->setEffectPosition({0, 0});
    s.layer->setMaskBrushSize(1);
    return s;
}

// A point of a wandering stroke over the element (half its 2048 points).
Point strokePoint(int stroke, int i) {
    const double a = 0.03 * i + stroke;
    return {std::cos(a) * (200 + 7 * stroke) + 0.9 * i, std::sin(1.3 * a) * (300 - 5 * stroke)};
}

void paint(TZEffectLayer& layer, int stroke, int dabs) {
    layer.touchStart();
    layer.maskStart(strokePoint(stroke, 0), 1);
    for (int i = 1; i < dabs; ++i) layer.maskSet(strokePoint(stroke, i), 1);
    layer.touchEnd();
}

// The scene with 50 strokes of 200 dabs painted.
Scene paintedScene() {
    Scene s = makeScene();
    if (s.layer)
        for (int i = 0; i < 50; ++i) paint(*s.layer, i, 200);
    return s;
}

// Runs f, and the GL work it queued, outside the timing.
template <class F>
void untimed(benchmark::State& state, F&& f) {
    state.PauseTiming();
    f();
    glFinish();
    state.ResumeTiming();
}

void BM_PaintStroke500(benchmark::State& state) {
    Scene s = makeScene();
    if (!s.layer) return state.SkipWithError("no mask");
    int n = 0;
    for (auto _ : state) {
        paint(*s.layer, n++ % 50, 500);
        glFinish();
        untimed(state, [&] { s.layer->maskReset(); });
    }
    state.counters["dabs/s"] = benchmark::Counter(500.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["s/dab"] = benchmark::Counter(500.0 * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UndoOf50Strokes(benchmark::State& state) {
    Scene s = paintedScene();
    if (!s.layer) return state.SkipWithError("no mask");
    for (auto _ : state) {
        s.layer->undoMask();
        glFinish();
        untimed(state, [&] { s.layer->redoMask(); });
    }
    state.SetLabel("kept mask put back, 49 strokes left");
}

// The redo after that undo, which replays the one stroke.
void BM_RedoOf50Strokes(benchmark::State& state) {
    Scene s = paintedScene();
    if (!s.layer) return state.SkipWithError("no mask");
    for (auto _ : state) {
        untimed(state, [&] { s.layer->undoMask(); });
        s.layer->redoMask();
        glFinish();
    }
    state.SetLabel("1 stroke x 200 dabs replayed");
}

// The undo of the stroke before the last one: the mask before it was not
// kept, so every remaining dab is replayed (and the mask before the last
// remaining stroke kept on the way).
void BM_SecondUndoOf50Strokes(benchmark::State& state) {
    Scene s = paintedScene();
    if (!s.layer) return state.SkipWithError("no mask");
    for (auto _ : state) {
        untimed(state, [&] { s.layer->undoMask(); });
        s.layer->undoMask();
        glFinish();
        untimed(state, [&] {
            s.layer->redoMask();
            s.layer->redoMask();
        });
    }
    state.SetLabel("48 strokes x 200 dabs replayed");
}

// What a stroke's first touch costs over a painted mask, where the mask is
// kept for the stroke's undo: a stroke of one dab.
void BM_StrokeStartOverPaintedMask(benchmark::State& state) {
    Scene s = paintedScene();
    if (!s.layer) return state.SkipWithError("no mask");
    for (auto _ : state) {
        paint(*s.layer, 7, 1);
        glFinish();
        untimed(state, [&] { s.layer->undoMask(); });
    }
    state.counters["kept MiB"] = double(s.element->maskBytes()) / (1 << 20);
}

void BM_OneStamp(benchmark::State& state) {
    Scene s = makeScene();
    if (!s.layer) return state.SkipWithError("no mask");
    s.layer->touchStart();
    for (auto _ : state) {
        s.element->setMaskPosition({10, 10}, 1, 1, true, 1, 1);
        glFinish();
    }
    s.layer->touchEnd();
}

BENCHMARK(BM_OneStamp)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PaintStroke500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoOf50Strokes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedoOf50Strokes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondUndoOf50Strokes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StrokeStartOverPaintedMask)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!testsupport::HeadlessGL::ensure(750, 1334)) return 1;
    engine::Director::sharedDirector().setViewSizeInPixels({750, 1334});
    std::printf("mask painting at %d px: goals a dab well under one 60 fps frame (16.7 ms), "
                "undo of 50 x 200 dabs in 100 ms or less\n", kEdgePixels);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
