// Engine drawing core: a phone frame of 2,000 additive glow sprites, and a
// full-resolution render texture drawn and read back.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "platform/engine/Director.h"
#include "platform/engine/Layer.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/graphics/Image.h"
#include "tests/support/HeadlessGL.h"

using namespace engine;

namespace {

// A soft white disc, straight alpha.
gfx::Image glowImage(int size) {
    gfx::Image img(size, size);
    // The centre lies between pixels for even sizes: 63.5 for 128. The size must be above 1, or
    // the distance below would be divided by zero.
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - c, y - c) / c;
            // Squared falloff: halfway out alpha is 0.25, stored as 63, and from the rim to the
            // corners it is 0.
            float a = d >= 1 ? 0 : (1 - d) * (1 - d);
            uint8_t* p = img.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return img;
}

// Takes the size in pixels. The context has to exist before the director is set up, and the reset
// keeps an earlier benchmark's settings out; on false the caller skips its run.
bool setUp(int w, int h, float scale) {
    if (!testsupport::HeadlessGL::ensure(w, h)) return false;
    Director::resetSharedDirector();
    auto& d = Director::sharedDirector();
    d.setContentScaleFactor(scale);
    d.setViewSizeInPixels({double(w), double(h)});
    return true;
}

void BM_AdditiveSprites750x1334(benchmark::State& state) {
    if (!setUp(750, 1334, 2)) {
        state.SkipWithError("no GL context");
        return;
    }
    auto& d = Director::sharedDirector();
    TexturePtr glow = TextureCache::sharedTextureCache().addImage(glowImage(128), "bench-glow");
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({20, 20, 40, 255}));
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto s = Sprite::createWithTexture(glow);
        s->setBlendFunc(kBlendAdditive);
        // Wraps within 375 x 667 points, the 750 x 1334 pixels at scale 2: sprite 11 lands at (32,
        // 334).
        s->setPosition({std::fmod(i * 37.0, 375.0), std::fmod(i * 91.0, 667.0)});
        s->setScale(0.5f + (i % 5) * 0.25f);
        s->setRotation(float(i % 360));
        // Stays between 60 and 179, so no sprite is invisible or fully opaque.
        s->setOpacity(static_cast<uint8_t>(60 + i % 120));
        s->setColor({255, static_cast<uint8_t>(128 + i % 128), static_cast<uint8_t>(i % 256)});
        scene->addChild(s);
    }
    d.runWithScene(scene);
    for (auto _ : state) {
        d.drawScene();
        // Waits for GL to complete the frame; without it only the submission would be timed.
        glFinish();
    }
    state.counters["draws"] = double(d.drawCallsLastFrame());
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Director::resetSharedDirector();
    // Both benchmarks use the key bench-glow for pictures of different sizes, so the cache is
    // emptied between them.
    TextureCache::sharedTextureCache().removeAllTextures();
}
// The argument arrives as state.range(0). Wall-clock time includes the waiting in glFinish().
BENCHMARK(BM_AdditiveSprites750x1334)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderTexture4096x3072ReadBack(benchmark::State& state) {
    // The small surface only provides a context, since the drawing goes to the render texture.
    if (!setUp(64, 64, 1)) {
        state.SkipWithError("no GL context");
        return;
    }
    auto rt = RenderTexture::createInPixels(4096, 3072);
    if (!rt) {
        state.SkipWithError("render texture refused");
        return;
    }
    TexturePtr glow = TextureCache::sharedTextureCache().addImage(glowImage(256), "bench-glow");
    auto canvas = Node::create();
    canvas->addChild(LayerColor::create({90, 120, 150, 255}, 4096, 3072));
    for (int i = 0; i < 10; ++i) {
        auto s = Sprite::createWithTexture(glow);
        s->setBlendFunc(kBlendAdditive);
        // A diagonal from (400, 300) to (3550, 2550), with each centre inside the texture.
        s->setPosition({400.0 + i * 350, 300.0 + i * 250});
        s->setScale(4);
        canvas->addChild(s);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        rt->beginWithClear(0, 0, 0, 0);
        // The canvas belongs to no running scene, so it is visited directly between begin and end.
        canvas->visit();
        rt->end();
        auto img = rt->readImage(true);
        if (!img) {
            state.SkipWithError("read-back failed");
            break;
        }
        bytes += img->byteCount();
        benchmark::DoNotOptimize(img->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // Drops the texture and nodes before the director and cache are cleared.
    rt.reset();
    canvas.reset();
    Director::resetSharedDirector();
    TextureCache::sharedTextureCache().removeAllTextures();
}
BENCHMARK(BM_RenderTexture4096x3072ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
