// The effect picker on the phone's screen with the program's own catalogue:
// opening it on the largest category and switching between the two largest
// (goal: 50 ms or less each), and one editor frame with the picker open over
// a 4096 x 3072 photo with ten lens flares (goal: 8 ms or less), beside the
// same frame with no panel open.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessLaunch.h"
#include "editor/EffectsPanel.h"
#include "editor/InterfaceLayer.h"
#include "editor/MainLayer.h"
#include "effects/TZEffectFactory.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/GL.h"
#include "tests/support/DeviceProfiles.h"

namespace {

// Holds one running editor for a benchmark. start() fills the fields, and the benchmarks go on
// only if it returned true. The toolbar is a borrowed pointer into the launch's main layer, so it
// must not be used after launch is reset.
struct Editor {
    std::unique_ptr<HeadlessLaunch> launch;
    std::unique_ptr<gl::Framebuffer> screen;
    InterfaceLayer* toolbar = nullptr;
    // The categories by their number of visible effects, largest first.
    std::vector<std::pair<size_t, int>> categories;

    bool start(benchmark::State& state) {
        std::string error;
        launch = HeadlessLaunch::start(testsupport::phoneProfile(), error);
        if (!launch) {
            state.SkipWithError(error.c_str());
            return false;
        }
        const Size px = engine::Director::sharedDirector().winSizeInPixels();
        screen = gl::Framebuffer::create(int(px.width), int(px.height), &error);
        if (!screen) {
            state.SkipWithError(error.c_str());
            return false;
        }
        screen->bind();
        toolbar = dynamic_cast<InterfaceLayer*>(launch->mainLayer().interfaceLayer());
        if (!toolbar) {
            state.SkipWithError("no toolbar");
            return false;
        }
        // Counts visible effects by category ID. A category without any still gets an entry,
        // because operator[] in the loop over the categories creates a 0 for it.
        std::map<int, size_t> counts;
        TZEffectFactory* factory = launch->hub().effectFactory();
        for (const TZEffect& e : factory->effectIcons())
            if (e.visible) ++counts[e.category];
        for (const TZEffectCategory& c : factory->effectCategories()) categories.push_back({counts[c.categoryID], c.categoryID});
        // Sorting through reverse iterators leaves the pairs in descending order, with ties going
        // to the higher ID: (3, 1), (9, 2), (9, 5) become (9, 5), (9, 2), (3, 1).
        std::sort(categories.rbegin(), categories.rend());
        return categories.size() >= 2;
    }
    // Null when no panel is open or the open one is of another type. The caller does not own the
    // result.
    EffectsPanel* picker() const { return dynamic_cast<EffectsPanel*>(toolbar->openPanel().get()); }
    // Releases in the reverse of the order in which start() created them: the framebuffer first,
    // then the launch.
    ~Editor() {
        screen.reset();
        launch.reset();
    }
};

// Reads the first two entries, so it needs a start() that returned true, which guarantees at least
// two.
std::string sizes(const Editor& e) {
    return std::to_string(e.categories[0].first) + " and " + std::to_string(e.categories[1].first) + " effects";
}

void BM_OpenPicker(benchmark::State& state) {
    // Declared before the editor, so it is destroyed after it and spans both launch and teardown.
    foundation::Log::Capture quiet;
    Editor e;
    if (!e.start(state)) return;
    e.toolbar->setEffectCategoryID(e.categories[0].second);
    for (auto _ : state) {
        // Only this call is timed. The second onEffectsMenu() and the frame step run with the
        // clock paused, so that the next iteration can open the picker afresh.
        e.toolbar->onEffectsMenu();
        state.PauseTiming();
        if (!e.picker()) state.SkipWithError("the picker did not open");
        e.toolbar->onEffectsMenu();
        engine::Director::sharedDirector().step(1.0f / 60);
        state.ResumeTiming();
    }
    state.SetLabel("largest category, " + std::to_string(e.categories[0].first) + " effects");
}

void BM_SwitchCategory(benchmark::State& state) {
    foundation::Log::Capture quiet;
    Editor e;
    if (!e.start(state)) return;
    e.toolbar->setEffectCategoryID(e.categories[0].second);
    e.toolbar->onEffectsMenu();
    EffectsPanel* picker = e.picker();
    if (!picker) {
        state.SkipWithError("the picker did not open");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        // The picker opened on entry 0 and turn is incremented before use, so the first pass picks
        // entry 1, the second entry 0, and so on: no pass selects the category already showing.
        // Finding the button by its category ID is part of the measured time.
        auto button = std::dynamic_pointer_cast<engine::MenuItemToggle>(
            picker->categoryMenu()->getChildByTag(e.categories[size_t(++turn % 2)].second));
        if (button) picker->onCategory(*button);
    }
    state.SetLabel("between the two largest categories, " + sizes(e));
}

// A frame with ten flares on the photo, the picker open or not.
void editorFrame(benchmark::State& state, bool pickerOpen) {
    foundation::Log::Capture quiet;
    Editor e;
    if (!e.start(state)) return;
    gfx::Image photo(4096, 3072);
    for (int y = 0; y < 3072; ++y)
        for (int x = 0; x < 4096; ++x) {
            uint8_t* p = photo.pixel(x, y);
            // Two gentle gradients that stay within a byte: the first channel ends at 40 + 3071 /
            // 24 = 167, the second at 50 + 4095 / 40 = 152.
            p[0] = uint8_t(40 + y / 24), p[1] = uint8_t(50 + x / 40), p[2] = 120, p[3] = 255;
        }
    // Moved, not copied: at four bytes a pixel the photo takes 48 MiB. It must not be read here
    // afterwards.
    e.launch->hub().setMainImage(std::move(photo));
    MainLayer& canvas = e.launch->mainLayer();
    // Seeded before the effects are placed, so random values they draw from this source repeat
    // from run to run.
    foundation::RandomSource::shared().seed(1);
    int placed = 0;
    for (const TZEffect& effect : e.launch->hub().effectFactory()->effectIcons()) {
        // Takes the first ten effects with IDs 6001 to 6999, in catalogue order. If there are
        // fewer, placed stays lower and the label shows the real count.
        if (effect.effectID <= 6000 || effect.effectID >= 7000 || placed == 10) continue;
        // The slot has to be made current first, since the next two calls act on the current
        // effect. Positions run diagonally from (-150, -200) to (120, 115) for the tenth.
        canvas.setCurrentEffectLayerID(MainLayer::kFirstSlot + placed);
        canvas.replaceCurrentEffect(effect.effectID);
        canvas.updateCurrentEffectPosition({-150.0 + 30 * placed, -200.0 + 35 * placed});
        ++placed;
    }
    e.launch->hub().updateSessionState();
    if (pickerOpen) {
        e.toolbar->setEffectCategoryID(e.categories[0].second);
        e.toolbar->onEffectsMenu();
    }
    auto& director = engine::Director::sharedDirector();
    // Three untimed frames take the first-use work, and glFinish() drains the queued drawing, so
    // neither is charged to the first measured frame.
    for (int i = 0; i < 3; ++i) director.step(1.0f / 60);
    glFinish();
    for (auto _ : state) {
        director.step(1.0f / 60);
        // GL calls may return before the drawing is done; waiting here puts the whole frame inside
        // the measured time.
        glFinish();
    }
    size_t shown = 0;
    if (EffectsPanel* picker = e.picker())
        for (const auto& icon : picker->icons()) shown += icon->visible() ? 1 : 0;
    state.SetLabel(std::to_string(director.drawCallsLastFrame()) + " draws, " + std::to_string(placed) + " flares" +
                   (pickerOpen ? ", picker open, " + std::to_string(shown) + " icons in view" : ", no panel"));
}

void BM_FrameWithPicker(benchmark::State& state) { editorFrame(state, true); }
void BM_FrameWithoutPanel(benchmark::State& state) { editorFrame(state, false); }

// Wall-clock time, because waiting in glFinish() need not use CPU time.
BENCHMARK(BM_OpenPicker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwitchCategory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWithPicker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWithoutPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Must precede the benchmarks, which launch the editor. A value already set by the caller is
    // kept.
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    std::printf("effect picker: opening and switching category, goal 50 ms or less each; "
                "a frame with the picker open and ten flares, goal 8 ms or less\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
