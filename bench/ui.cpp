// The UI layer's share of a frame on the phone's screen (750 x 1334 pixels):
// a full-screen presented screen of 40 views (labels, buttons, pictures,
// rounded panels) drawn above the scene, against the same frame without
// it. Goal: 1 ms or less for the UI layer. Measured still (the views' content
// kept) and with every label's text changing each frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/Director.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/gl/GL.h"
#include "tests/support/HeadlessGL.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace {

constexpr Size kPoints{375, 667};
constexpr double kScale = 2;

struct Screen {
    std::shared_ptr<ui::Window> window;
    std::vector<std::shared_ptr<ui::Label>> labels;
};

gfx::Image badge() {
    gfx::DrawingContext c(64, 64, 2);
    c.setFillColor({0.9, 0.4, 0.1, 1});
    c.addEllipseInRect({2, 2, 28, 28});
    c.fillPath();
    return c.makeImage();
}

// Ten rows, each a rounded panel holding a picture, a label and a button.
Screen makeScreen() {
    Screen s;
    s.window = ui::Window::create({0, 0, kPoints.width, kPoints.height});
    auto page = ui::View::create(s.window->bounds());
    page->setBackgroundColor(ui::Color{0.96, 0.96, 0.98, 1});
    s.window->addSubview(page);
    auto picture = ui::UIImage::imageWithImage(badge());
    for (int i = 0; i < 10; ++i) {
        auto row = ui::View::create({10, 10 + 64.0 * i, kPoints.width - 20, 56});
        row->setBackgroundColor(ui::Color{1, 1, 1, 1});
        row->layer().setCornerRadius(10);
        row->layer().setBorderWidth(1);
        row->layer().setBorderColor({0.8, 0.8, 0.85, 1});
        auto image = std::make_shared<ui::ImageView>(Rect{8, 12, 32, 32}, picture);
        auto label = ui::Label::create({48, 8, 200, 40});
        label->setText("Project " + std::to_string(i + 1));
        label->setFont(ui::Font::fontWithName("HelveticaNeue-Light", 18));
        auto button = ui::Button::create(ui::ButtonType::System, {kPoints.width - 100, 10, 70, 36});
        button->setTitle("Open");
        row->addSubview(image);
        row->addSubview(label);
        row->addSubview(button);
        page->addSubview(row);
        s.labels.push_back(label);
    }
    return s;
}

enum class Mode { Scene, Still, Changing };

void frame(benchmark::State& state, Mode mode) {
    if (!testsupport::HeadlessGL::ensure(int(kPoints.width * kScale), int(kPoints.height * kScale))) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Director::resetSharedDirector();
    auto& director = engine::Director::sharedDirector();
    director.setContentScaleFactor(float(kScale));
    director.setViewSizeInPixels({kPoints.width * kScale, kPoints.height * kScale});
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({40, 44, 60, 255}));
    director.runWithScene(scene);
    Screen screen = makeScreen();
    ui::ViewRenderer renderer;
    auto draw = [&] {
        director.step(1.0f / 60);
        if (mode != Mode::Scene) renderer.draw(*screen.window, kPoints, kScale);
        glFinish();
    };
    draw();
    int n = 0;
    for (auto _ : state) {
        if (mode == Mode::Changing) {
            ++n;
            for (auto& l : screen.labels) l->setText("Project " + std::to_string(n % 100));
        }
        draw();
    }
    state.SetLabel(std::to_string(renderer.viewsDrawn()) + " views");
    screen = {};
    engine::Director::resetSharedDirector();
}

void BM_SceneOnly(benchmark::State& s) { frame(s, Mode::Scene); }
void BM_SceneAndScreen(benchmark::State& s) { frame(s, Mode::Still); }
void BM_SceneAndScreenChangingText(benchmark::State& s) { frame(s, Mode::Changing); }
BENCHMARK(BM_SceneOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneAndScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneAndScreenChangingText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    std::printf("the UI layer's share of a frame (the difference to BM_SceneOnly), goal: 1 ms or less\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
