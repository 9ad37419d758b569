// Text labels on a 2x phone screen: making 200 labels (text drawn and
// uploaded) beside drawing the same 200 bitmaps without upload, and a frame
// of 200 labels beside a frame of 200 plain sprites of one texture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/Fonts.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TextRenderer.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/HeadlessGL.h"

using namespace engine;

namespace {

constexpr int kLabels = 200;

// The font pointer refers to a string literal, so it stays valid in every copy of the list.
struct Caption {
    std::string text;
    const char* font;
    float size;
};

// Captions, slider values and messages as the panels show them.
std::vector<Caption> captions() {
    const char* fonts[] = {"HelveticaNeue-Light", "Avenir Light", "AppleGothic", "HelveticaNeue-Bold", "Arial"};
    const char* words[] = {"BRIGHTNESS", "OPACITY", "SATURATION", "EMPTY", "COLOR", "SIZE", "Effect placed"};
    std::vector<Caption> out;
    // Every third caption is a number: i = 63 gives "13.3". The others cycle through words, fonts
    // and the sizes 8, 12, 16 and 20, and a few repeat: i = 142 equals i = 2, "SATURATION" in
    // AppleGothic at 16.
    for (int i = 0; i < kLabels; ++i) {
        std::string text = (i % 3 == 0) ? std::to_string(i % 50) + "." + std::to_string(i % 10) : words[i % 7];
        out.push_back({text, fonts[i % 5], float(8 + (i % 4) * 4)});
    }
    return out;
}

// The GL context comes first, and without one nothing else is touched and the caller skips.
// Resetting the director drops what an earlier benchmark left. At scale 2 the 750 x 1334 pixels
// are 375 x 667 points. Fonts are loaded here to keep that cost out of the timed loops.
bool setUp() {
    if (!testsupport::HeadlessGL::ensure(750, 1334)) return false;
    Director::resetSharedDirector();
    auto& d = Director::sharedDirector();
    d.setContentScaleFactor(2);
    d.setViewSizeInPixels({750, 1334});
    Fonts::ensureLoaded();
    return true;
}

void tearDown() {
    Director::resetSharedDirector();
    TextureCache::sharedTextureCache().removeAllTextures();
}

void BM_Make200Labels(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto list = captions();
    for (auto _ : state) {
        // The vector lives inside the loop body, so destroying the labels is timed along with
        // making them.
        std::vector<LabelPtr> labels;
        labels.reserve(kLabels);
        for (const auto& s : list) labels.push_back(Label::labelWithString(s.text, s.font, s.size));
        glFinish();
        benchmark::DoNotOptimize(labels.data());
    }
    // The library divides this total by the elapsed time: 50 rounds in one second would show 10000
    // labels per second.
    state.counters["labels/s"] = benchmark::Counter(double(state.iterations()) * kLabels, benchmark::Counter::kIsRate);
    tearDown();
}
BENCHMARK(BM_Make200Labels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same text bitmaps at content scale 2, no GL.
void BM_Draw200TextBitmapsOnly(benchmark::State& state) {
    // setUp is not called because no GL is needed, so the fonts must be loaded here.
    Fonts::ensureLoaded();
    const auto list = captions();
    for (auto _ : state) {
        uint64_t coverage = 0;
        // The size is doubled by hand to match the labels at scale 2: a 12 point caption is drawn
        // at 24. The summed buffer sizes only keep the results in use.
        for (const auto& s : list) coverage += TextRenderer::render(s.text, s.font, s.size * 2, 0)->pixels.size();
        benchmark::DoNotOptimize(coverage);
    }
    state.counters["labels/s"] = benchmark::Counter(double(state.iterations()) * kLabels, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Draw200TextBitmapsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of labels (arg 1), of plain sprites of one texture (arg 0), or of
// sprites with 200 distinct blank text-sized textures (arg 2).
void BM_Frame200(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no GL context");
        return;
    }
    const int kind = static_cast<int>(state.range(0));
    auto& d = Director::sharedDirector();
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({30, 30, 36, 255}));
    // Made for every kind to keep the set-up alike, but only kind 0 uses it: all its sprites show
    // this one label's texture.
    auto reference = Label::labelWithString("BRIGHTNESS", "HelveticaNeue-Light", 12);
    const auto list = captions();
    for (int i = 0; i < kLabels; ++i) {
        SpritePtr node;
        // All kinds place the same number of nodes at the same positions. Kind 2 has a texture per
        // sprite but no text, which helps tell the cost of changing textures from that of the
        // labels themselves.
        if (kind == 1)
            node = Label::labelWithString(list[i].text, list[i].font, list[i].size);
        else if (kind == 2)
            node = Sprite::createWithTexture(Texture2D::createWithData(nullptr, PixelFormat::AI88, 128, 32, {}, false));
        else
            node = Sprite::createWithTexture(reference->texture());
        // Five columns by 40 rows, in points: the last node, i = 199, sits at (300, 644), still
        // inside the 375 x 667 view.
        node->setPosition({20.0 + (i % 5) * 70, 20.0 + (i / 5) * 16});
        // Opacity runs from 120 to 239, so no node is fully opaque and each one has to be blended.
        node->setOpacity(static_cast<uint8_t>(120 + i % 120));
        scene->addChild(node);
    }
    d.runWithScene(scene);
    // Nothing changes between these frames. No frame is drawn beforehand, so the first iteration
    // includes any first-time work.
    for (auto _ : state) {
        d.drawScene();
        glFinish();
    }
    state.SetLabel(kind == 1 ? "labels" : kind == 2 ? "distinct-texture sprites" : "one-texture sprites");
    state.counters["draws"] = double(d.drawCallsLastFrame());
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    scene.reset();
    tearDown();
}
BENCHMARK(BM_Frame200)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Slider value labels: every label gets a new text, as during a drag.
void BM_SetString200Labels(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<LabelPtr> labels;
    for (int i = 0; i < kLabels; ++i) labels.push_back(Label::labelWithString("0.0", "HelveticaNeue-Light", 8));
    // Counts on across iterations, so one label's text differs from round to round: the first
    // label shows 0.0, 20.0, 40.0, 10.0, 30.0 and then 0.0 again. Restarting at 0 each round would
    // set the same texts again.
    int n = 0;
    char text[32];
    for (auto _ : state) {
        for (auto& l : labels) {
            std::snprintf(text, sizeof text, "%.1f", (n++ % 500) / 10.0);
            l->setString(text);
        }
        glFinish();
    }
    state.counters["labels/s"] = benchmark::Counter(double(state.iterations()) * kLabels, benchmark::Counter::kIsRate);
    // The labels go before tearDown resets the director and empties the texture cache.
    labels.clear();
    tearDown();
}
BENCHMARK(BM_SetString200Labels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
