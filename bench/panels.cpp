// A slider drag in the effect editor, the mask panel, the filter panel (each
// of its four adjustments) and the texture panel (opacity, over a lens
// texture), on the phone's screen (750 x 1334 pixels) over a photo with a
// lens flare: 100 moves, a frame each. What a move may cost is the record's values pushed to the
// elements (uniforms) and the slider's one value label drawn again when its
// text changes: the benchmark counts the label redraws, the textures added
// to the cache and the elements made again, and times the moves' own work on
// the main thread (touch, slider, record, canvas) beside the frame's drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/EditorScreen.h"
#include "editor/FilterPanel.h"
#include "editor/FullEditPanel.h"
#include "editor/MainLayer.h"
#include "editor/MaskPanel.h"
#include "editor/TexturePanel.h"
#include "effects/TZEffectFactory.h"
#include "effects/TZImage.h"
#include "effects/TZTextureLayer.h"
#include "platform/engine/Director.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/GL.h"
#include "tests/support/TouchInjector.h"

namespace {

constexpr int kMoves = 100;

struct Result {
    double moveMs = 0, drawMs = 0, labelRedraws = 0, texturesAdded = 0, elementsMade = 0;
    bool valid = false;
};
// By the drag's name, in the order first measured.
std::vector<std::pair<std::string, Result>>& results() {
    static std::vector<std::pair<std::string, Result>> r;
    return r;
}
Result& result(const std::string& name) {
    for (auto& [n, r] : results())
        if (n == name) return r;
    return results().emplace_back(name, Result{}).second;
}

gfx::Image photo() {
    const int w = 2048, h = 1536;
    gfx::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            const float t = float(y) / h;
            p[0] = uint8_t(230 - 160 * t), p[1] = uint8_t(160 - 110 * t), p[2] = uint8_t(120 + 50 * t), p[3] = 255;
        }
    return img;
}

// The elements of slot 1000 and of the texture layer as they are
// (pointers), to see none made again.
std::vector<const engine::Node*> elements(MainLayer& canvas) {
    std::vector<const engine::Node*> out;
    for (const auto& child : canvas.effectLayer(MainLayer::kFirstSlot)->children()) out.push_back(child.get());
    for (const auto& child : canvas.lensTexture()->children()) out.push_back(child.get());
    return out;
}

// Opens a panel made by `open` over a flare in slot 1000 and drags `slider`
// across its track and back, a frame a move.
void drag(benchmark::State& state, Result& result,
          const std::function<GzControlSliderPtr(MainLayer&, engine::Node& scene)>& open) {
    foundation::Log::Capture quiet;
    std::string error;
    EditorScreen editor = EditorScreen::start(error);
    if (!editor) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& launch = editor.launch;
    auto& director = engine::Director::sharedDirector();
    launch->hub().setMainImage(photo());
    MainLayer& canvas = launch->mainLayer();
    int flare = 0;
    for (const TZEffect& e : launch->hub().effectFactory()->effectIcons())
        if (e.effectID > 6000 && e.effectID < 7000) {
            flare = e.effectID;
            break;
        }
    foundation::RandomSource::shared().seed(1);
    canvas.setCurrentEffectLayerID(MainLayer::kFirstSlot);
    canvas.replaceCurrentEffect(flare);
    GzControlSliderPtr slider = open(canvas, *director.runningScene());
    if (!slider) {
        state.SkipWithError("the panel has no slider (pictures missing from the bundle?)");
        return;
    }
    director.step(1.0f / 60);
    director.step(1.0f / 60);
    glFinish();

    testsupport::TouchInjector touches;
    const double width = slider->backgroundSprite()->contentSize().width, y = slider->contentSize().height / 2;
    const double from = width * (slider->value() - slider->minimumValue()) /
                        (slider->maximumValue() - slider->minimumValue());
    auto at = [&](double x) { return slider->convertToWorldSpace({x, y}); };
    const std::vector<const engine::Node*> before = elements(canvas);
    const size_t cached = engine::TextureCache::sharedTextureCache().count();
    double moveMs = 0, drawMs = 0, moves = 0, redraws = 0, drags = 0;
    for (auto _ : state) {
        touches.began(1, at(from));
        auto texture = slider->valueLabel()->texture();
        for (int i = 1; i <= kMoves; ++i) {
            const double t = i <= kMoves / 2 ? 2.0 * i / kMoves : 2.0 - 2.0 * i / kMoves;
            const double t0 = threadMs();
            touches.moved(1, at(width * t));
            const double t1 = threadMs();
            director.step(1.0f / 60);
            glFinish();
            const double t2 = threadMs();
            moveMs += t1 - t0, drawMs += t2 - t1, moves += 1;
            if (slider->valueLabel()->texture() != texture) ++redraws, texture = slider->valueLabel()->texture();
        }
        touches.ended(1);
        drags += 1;
    }
    const std::vector<const engine::Node*> after = elements(canvas);
    result.valid = moves > 0;
    result.moveMs = moveMs / std::max(moves, 1.0);
    result.drawMs = drawMs / std::max(moves, 1.0);
    result.labelRedraws = redraws / std::max(moves, 1.0);
    result.texturesAdded = double(engine::TextureCache::sharedTextureCache().count()) - double(cached);
    result.elementsMade = before == after ? 0 : double(after.size());
    state.counters["move ms"] = result.moveMs;
    state.counters["draw ms"] = result.drawMs;
    state.counters["label redraws/move"] = result.labelRedraws;
    state.counters["textures added"] = result.texturesAdded;
    state.counters["elements made"] = result.elementsMade;
}

void BM_EffectEditorScaleDrag(benchmark::State& state) {
    drag(state, result("effect editor, scale slider"), [](MainLayer& canvas, engine::Node& scene) -> GzControlSliderPtr {
        FullEditPanelPtr panel = FullEditPanel::initWithProperties(canvas.getCurrentEffectProperties());
        panel->setMainLayer(std::static_pointer_cast<MainLayer>(canvas.shared_from_this()));
        scene.addChild(panel, 100, 3);
        return panel->sliderScale();
    });
}

void BM_MaskPanelSizeDrag(benchmark::State& state) {
    drag(state, result("mask panel, size slider"), [](MainLayer& canvas, engine::Node& scene) -> GzControlSliderPtr {
        MaskPanelPtr panel = MaskPanel::initWithProperties(canvas.getCurrentEffectProperties());
        panel->setMainLayer(std::static_pointer_cast<MainLayer>(canvas.shared_from_this()));
        scene.addChild(panel, 100, 9);
        panel->initMaskPanel();
        return panel->sliderBrushSize();
    });
}

// The filter panel opened as the toolbar opens it, the adjustment's chooser
// tapped (the phone shows one slider at a time), under a colour filter.
enum Adjustment { Brightness, Saturation, TopGradient, Vignette };
const char* const kAdjustmentNames[] = {"filter panel, BRIGHTNESS", "filter panel, SATURATION",
                                        "filter panel, TOP GRADIENT", "filter panel, VIGNETTE"};

void BM_FilterPanelDrag(benchmark::State& state) {
    const Adjustment adjustment = Adjustment(state.range(0));
    state.SetLabel(kAdjustmentNames[adjustment]);
    drag(state, result(kAdjustmentNames[adjustment]),
         [adjustment](MainLayer& canvas, engine::Node& scene) -> GzControlSliderPtr {
             canvas.setLensFilter(2);
             FilterPanelPtr panel = FilterPanel::create(AppDelegate::get()->effectFactory()->filterIcons());
             if (!panel) return nullptr;
             panel->setMainLayer(&canvas);
             panel->setImageProperties(canvas.mainImage()->ip());
             scene.addChild(panel, 100, 5);
             switch (adjustment) {
             case Brightness: panel->onBrightnessItem(); return panel->gammaSlider();
             case Saturation: panel->onSaturationItem(); return panel->saturationSlider();
             case TopGradient: panel->onTopGradientItem(); return panel->topGradientSlider();
             default: panel->onVignetteItem(); return panel->vignetteSlider();
             }
         });
}

// The texture panel over a chosen lens texture.
void BM_TexturePanelOpacityDrag(benchmark::State& state) {
    drag(state, result("texture panel, OPACITY"), [](MainLayer& canvas, engine::Node& scene) -> GzControlSliderPtr {
        canvas.setLensTexture(8);
        TexturePanelPtr panel =
            TexturePanel::create(AppDelegate::get()->effectFactory()->textureIcons(), canvas.getTextureProperties());
        if (!panel) return nullptr;
        panel->setMainLayer(&canvas);
        panel->setTextureID(canvas.currentTextureID(), canvas.getTextureOpacity());
        scene.addChild(panel, 100, 6);
        return panel->opacitySlider();
    });
}

BENCHMARK(BM_EffectEditorScaleDrag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MaskPanelSizeDrag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FilterPanelDrag)
    ->Arg(Brightness)
    ->Arg(Saturation)
    ->Arg(TopGradient)
    ->Arg(Vignette)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TexturePanelOpacityDrag)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto line = [](const char* what, const Result& r) {
        if (!r.valid) return;
        std::printf("%s: a move %.3f ms of its own work, the frame %.3f ms to draw; per move %.2f label redraws; "
                    "%.0f textures added, %.0f elements made again (goal: at most one label, no texture, no "
                    "element)\n",
                    what, r.moveMs, r.drawMs, r.labelRedraws, r.texturesAdded, r.elementsMade);
    };
    for (const auto& [name, r] : results()) line(name.c_str(), r);
    return 0;
}
