// One editor frame on the phone's screen (750 x 1334 pixels) showing a
// 4096 x 3072 photo with ten different lens flares, drawn and finished on
// this machine's renderer. Goal: 8 ms or less. Measured still (nothing
// changes between frames), while one light is dragged, with the retained
// drawing of the layers turned off, and with a colour filter and a lens
// texture over the picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/EditorScreen.h"
#include "editor/MainLayer.h"
#include "effects/TZEffectFactory.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/GL.h"
#include "platform/gl/StateCache.h"

namespace {

// A dusk gradient over a dark skyline.
gfx::Image photo() {
    // The same width and height as the photo the goal names, so the editor handles a picture of
    // full size.
    const int w = 4096, h = 3072;
    gfx::Image img(w, h);
    for (int y = 0; y < h; ++y) {
        const float t = float(y) / h;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // The skyline's upper edge steps every 97 columns through 0.65, 0.70 and 0.75 of the
            // height, so buildings begin near row 1997, 2151 or 2304 of 3072.
            const bool building = t > 0.65f + 0.1f * float((x / 97) % 3) / 2;
            // The sky colours need no clamp: sky ends at t = 0.75 at the latest, where they are
            // about 122, 80 and 165.
            p[0] = uint8_t(building ? 20 : 250 - 170 * t);
            p[1] = uint8_t(building ? 22 : 170 - 120 * t);
            p[2] = uint8_t(building ? 30 : 120 + 60 * t);
            p[3] = 255;
        }
    }
    return img;
}

enum class Mode { Still, Dragging, Direct, FilterAndTexture };

// Builds the whole editor, fills its slots with flares through the canvas calls, then times only
// the frames. All four benchmarks share this path and differ just in the mode.
void editorFrame(benchmark::State& state, Mode mode) {
    foundation::Log::Capture quiet;
    std::string error;
    EditorScreen editor = EditorScreen::start(error);
    if (!editor) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& launch = editor.launch;
    auto& director = engine::Director::sharedDirector();
    const Size px = director.winSizeInPixels();

    launch->hub().setMainImage(photo());
    MainLayer& canvas = launch->mainLayer();
    std::vector<int> ids;
    // Takes the first ten distinct IDs from 6001 to 6999 in catalogue order. A shorter list gives
    // fewer flares, and the label reports the number really placed.
    for (const TZEffect& e : launch->hub().effectFactory()->effectIcons())
        if (e.effectID > 6000 && e.effectID < 7000 && ids.size() < 10 &&
            std::find(ids.begin(), ids.end(), e.effectID) == ids.end())
            ids.push_back(e.effectID);
    // The same looks in every run.
    foundation::RandomSource::shared().seed(1);
    // Replacing and moving act on the current slot, so each slot is selected first. The lights run
    // diagonally from (-150, -200) for the first flare to (120, 115) for the tenth.
    for (size_t i = 0; i < ids.size(); ++i) {
        canvas.setCurrentEffectLayerID(MainLayer::kFirstSlot + int(i));
        canvas.replaceCurrentEffect(ids[i]);
        canvas.updateCurrentEffectPosition({-150.0 + 30 * double(i), -200.0 + 35 * double(i)});
    }
    if (mode == Mode::FilterAndTexture) {
        // As the panels choose them: the overlay filter 9, a dust texture.
        canvas.setLensFilter(9);
        auto record = canvas.getTextureProperties();
        record->resetProperties();
        canvas.setLensTexture(8);
        record->brightness = canvas.getTextureOpacity();
        canvas.updateTextureLayer(record);
        // Without this check a failed load would be timed as a cheaper frame under the same
        // benchmark name.
        if (!canvas.lensTexture()->lensTexture()) {
            state.SkipWithError("the lens texture could not be loaded");
            return;
        }
    }
    size_t elements = 0;
    for (int slot = MainLayer::kFirstSlot; slot < MainLayer::kFirstSlot + MainLayer::kSlotCount; ++slot)
        elements += canvas.effectLayer(slot)->childrenCount();

    canvas.setRetainsEffectLayers(mode != Mode::Direct);
    // The loop above leaves the last filled slot current; the drag moves the fifth one instead.
    if (mode == Mode::Dragging) canvas.setCurrentEffectLayerID(MainLayer::kFirstSlot + 4);
    // Two frames are drawn and finished before timing starts, so first-time work does not count
    // against the goal.
    director.step(1.0f / 60);
    director.step(1.0f / 60);
    glFinish();
    int frame = 0;
    for (auto _ : state) {
        if (mode == Mode::Dragging) {
            ++frame;
            // The light moves on a 60-frame cycle, x from -30 to 29 and y from -60 to -30.5, then
            // jumps back. Two frames in a row never share a position, so each timed frame has a
            // real change to draw.
            canvas.updateCurrentEffectPosition({-30.0 + (frame % 60), -60.0 + 0.5 * (frame % 60)});
        }
        // The time step is fixed, so the scene advances equally however long a frame takes.
        // glFinish holds the clock until the GL work is done, not merely queued.
        director.step(1.0f / 60);
        glFinish();
    }
    // These figures and the draw count describe the last frame alone, not an average over the run.
    const engine::AdditiveLayerCache::Stats kept = canvas.effectCache().lastStats();
    state.SetLabel(std::to_string(director.drawCallsLastFrame()) + " draws, " + std::to_string(ids.size()) +
                   " flares (" + std::to_string(kept.based) + " in the base picture, " +
                   std::to_string(kept.retained) + " retained, " + std::to_string(kept.drawn) + " drawn), " + std::to_string(elements) + " elements, " + std::to_string(int(px.width)) + " x " +
                   std::to_string(int(px.height)) + " pixels");
}
void BM_EditorFrame(benchmark::State& state) { editorFrame(state, Mode::Still); }
void BM_EditorFrameDragging(benchmark::State& state) { editorFrame(state, Mode::Dragging); }
void BM_EditorFrameDirect(benchmark::State& state) { editorFrame(state, Mode::Direct); }
void BM_EditorFrameFilterAndTexture(benchmark::State& state) { editorFrame(state, Mode::FilterAndTexture); }
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorFrameDragging)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorFrameDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorFrameFilterAndTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A bundle already named in the environment wins. The default must be set before the
    // benchmarks run, since the editor is started inside them.
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    std::printf("one editor frame, goal: 8 ms or less\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
