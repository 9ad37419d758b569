// The UI layer's share of a frame on the phone's screen (750 x 1334 pixels):
// a full-screen presented screen of 40 views (labels, buttons, pictures,
// rounded panels) drawn above the editor's canvas with ten lens flares.
// Frames go as the window's host draws them: the scene is not drawn under a
// screen that covers it. The time is the UI draw's alone (its listing, and
// its drawing after the scene finished, finished itself); "frame_ms" is the
// whole frame. Goal: 1 ms or less for
// the UI layer. Measured still (the views' content kept) and with every
// label's text changing each frame.
//
// Then the window's first frame: the time from starting the process (this
// program again, with --first-frame) to the first frame of its window:
// the program's own launch (the editor with the start photo, in a fresh
// ORVANTA_HOME), and the bare host with the screen over a plain scene.
// Goal: 300 ms or less. Needs a display.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/DesktopLaunch.h"
#include "bench/FlareScene.h"
#include "platform/engine/Director.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/GL.h"
#include "platform/gl/StateCache.h"
#include "platform/host/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/HeadlessGL.h"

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
Screen makeScreen(std::shared_ptr<ui::Window> window = nullptr) {
    Screen s;
    s.window = window ? std::move(window) : ui::Window::create({0, 0, kPoints.width, kPoints.height});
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

// The UI draw's time of the still screen, for the summary.
double g_stillUiMs = -1;

void frame(benchmark::State& state, Mode mode) {
    services::DeviceProfile::Scoped device(testsupport::phoneProfile());
    foundation::RandomSource::shared().seed(1);
    benchscene::FlareScene scene;
    {
        foundation::Log::Capture quiet;
        scene = benchscene::buildScene(10);
    }
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        benchscene::tearDown();
        return;
    }
    auto& director = engine::Director::sharedDirector();
    Screen screen = makeScreen();
    ui::ViewRenderer renderer;
    auto& cache = gl::StateCache::shared();
    uint64_t uiDraws = 0;
    using Clock = std::chrono::steady_clock;
    double uiSeconds = 0, frameSeconds = 0;
    bool sceneDrawn = false;
    // As the window's host draws a frame: the scene steps; the screen is
    // laid out and listed; the scene is drawn unless the screen covers it;
    // then the screen.
    auto draw = [&] {
        auto start = Clock::now();
        director.step(1.0f / 60, false);
        bool covered = false;
        double ui = 0;
        uint64_t before = cache.drawCount();
        if (mode != Mode::Scene) {
            auto t = Clock::now();
            covered = renderer.prepare(*screen.window, kPoints, kScale);
            ui += std::chrono::duration<double>(Clock::now() - t).count();
        }
        const bool wasDrawn = sceneDrawn;
        sceneDrawn = !covered;
        if (sceneDrawn) director.drawScene();
        glFinish();
        if (mode != Mode::Scene) {
            auto t = Clock::now();
            renderer.drawPrepared(covered && !wasDrawn);
            glFinish();
            ui += std::chrono::duration<double>(Clock::now() - t).count();
        }
        uiDraws = cache.drawCount() - before;
        uiSeconds = ui;
        frameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (int i = 0; i < 3; ++i) draw();
    int n = 0;
    double frames = 0, uiTotal = 0;
    for (auto _ : state) {
        if (mode == Mode::Changing) {
            ++n;
            for (auto& l : screen.labels) l->setText("Project " + std::to_string(n % 100));
        }
        draw();
        state.SetIterationTime(mode == Mode::Scene ? frameSeconds : uiSeconds);
        frames += frameSeconds;
        uiTotal += uiSeconds;
    }
    state.counters["frame_ms"] = frames * 1000 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (mode == Mode::Still && state.iterations() > 0) g_stillUiMs = uiTotal * 1000 / double(state.iterations());
    state.SetLabel(std::to_string(renderer.viewsDrawn()) + " views, " + std::to_string(uiDraws) + " draw calls, " +
                   std::to_string(renderer.quadsHidden()) + " of " + std::to_string(renderer.quadsListed()) +
                   " quads hidden" + (sceneDrawn ? "" : ", the scene covered"));
    screen = {};
    renderer.releaseResources();
    scene.scene.reset();
    benchscene::tearDown();
}

void BM_SceneOnly(benchmark::State& s) { frame(s, Mode::Scene); }
void BM_UIOfSceneAndScreen(benchmark::State& s) { frame(s, Mode::Still); }
void BM_UIOfSceneAndScreenChangingText(benchmark::State& s) { frame(s, Mode::Changing); }
// The UI draw is a small part of each frame: a fixed count of frames.
BENCHMARK(BM_SceneOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_UIOfSceneAndScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_UIOfSceneAndScreenChangingText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// The window with the screen over the scene; prints "shown" at its first frame.
class FirstFrame : public host::ApplicationDelegate {
public:
    Screen screen;
    void didFinishLaunching(host::Application& app) override {
        auto& d = engine::Director::sharedDirector();
        Size pts = app.screenPoints();
        d.setContentScaleFactor(float(kScale));
        d.setViewSizeInPixels({pts.width * kScale, pts.height * kScale});
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({40, 44, 60, 255}));
        d.runWithScene(scene);
        app.uiWindow()->makeKeyAndVisible();
        screen = makeScreen(app.uiWindow());
    }
    void willTerminate() override { screen = {}; }
};

// A moment of the child's start, on the clock the parent reads too.
void mark(const char* name) {
    long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch()).count();
    std::printf("mark %s %lld\n", name, ns);
    std::fflush(stdout);
}

// Marks the delegate's launch around another delegate.
class MarkedLaunch : public host::ApplicationDelegate {
public:
    explicit MarkedLaunch(host::ApplicationDelegate& inner) : inner_(inner) {}
    void didFinishLaunching(host::Application& app) override {
        mark("gl");
        inner_.didFinishLaunching(app);
        mark("launched");
    }
    void willTerminate() override { inner_.willTerminate(); }

private:
    host::ApplicationDelegate& inner_;
};

int runFirstFrame(bool program) {
    mark("main");
    auto profile = services::DeviceProfile::forModel(services::DeviceProfile::kDefaultModel);
    if (!profile) return 2;
    services::DeviceProfile::setCurrent(*profile);
    host::Application::preloadGLDriver();
    FirstFrame bare;
    std::optional<DesktopLaunch> launch;
    if (program) launch.emplace(*profile, std::nullopt);
    MarkedLaunch marked(program ? static_cast<host::ApplicationDelegate&>(*launch) : bare);
    host::ApplicationDelegate* delegate = &marked;
    host::Application::Options options;
    options.applicationId = "org.orvanta.BenchFirstFrame";
    options.unique = false;
    host::Application app(*profile, delegate, options);
    struct Poll {
        host::Application* app;
        bool said = false;
    } poll{&app};
    g_timeout_add(1, +[](gpointer data) -> gboolean {
        auto* p = static_cast<Poll*>(data);
        if (p->app->framesShown() == 0 || p->said) return G_SOURCE_CONTINUE;
        p->said = true;
        mark("shown");
        p->app->quit();
        return G_SOURCE_REMOVE;
    }, &poll);
    char* args[] = {const_cast<char*>("bench_ui"), nullptr};
    return app.run(1, args);
}

// Milliseconds from spawning the process to its first frame, negative on
// failure; `phases` gets the parts: to main, to the GL context (GTK, the
// window), the launch, to the frame shown.
double timeFirstFrame(const char* self, const char* which, std::string& phases) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* args[] = {const_cast<char*>(self), const_cast<char*>(which), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int failed = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double ms = -1;
    if (!failed) {
        std::string text;
        char buf[256];
        ssize_t n = 0;
        while (text.find("mark shown") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
            text.append(buf, size_t(n));
        const long long t0 =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        auto at = [&](const char* name) {
            size_t i = text.find(std::string("mark ") + name + " ");
            return i == std::string::npos ? -1.0 : double(std::atoll(text.c_str() + i + 6 + std::strlen(name)) - t0) / 1e6;
        };
        double main = at("main"), gl = at("gl"), launched = at("launched"), shown = at("shown");
        if (shown >= 0) {
            ms = shown;
            char line[200];
            std::snprintf(line, sizeof line, "to main %.0f, GTK and the GL context %.0f, launch %.0f, first frame %.0f",
                          main, gl - main, launched - gl, shown - launched);
            phases = line;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    if (argc > 1 && std::string(argv[1]) == "--first-frame") return runFirstFrame(false);
    if (argc > 1 && std::string(argv[1]) == "--first-frame-program") return runFirstFrame(true);
    const std::string self = argv[0];
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("the UI layer's share of a frame over ten lens flares, goal: 1 ms or less\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_stillUiMs >= 0)
        std::printf("the UI layer's share of a still frame: %.3f ms (goal: 1 ms or less: %s)\n", g_stillUiMs,
                    g_stillUiMs <= 1 ? "met" : "not met");

    // The program's launch reads and writes its home: a fresh one for each run.
    char home[] = "/tmp/bench_ui_home_XXXXXX";
    const bool haveHome = mkdtemp(home) != nullptr;
    const struct {
        const char* name;
        const char* flag;
    } runs[] = {{"the program's window (editor, start photo)", "--first-frame-program"},
                {"the bare window (the screen over a plain scene)", "--first-frame"}};
    for (const auto& run : runs) {
        std::printf("first frame after process start, %s (goal: 300 ms or less):", run.name);
        double best = -1;
        std::string bestPhases;
        for (int i = 0; i < 3; ++i) {
            if (haveHome) {
                std::string clean = std::string("rm -rf '") + home + "'/*";
                if (std::system(clean.c_str()) != 0) std::printf(" (home not emptied)");
                setenv("ORVANTA_HOME", home, 1);
            }
            std::string phases;
            double ms = timeFirstFrame(self.c_str(), run.flag, phases);
            if (ms < 0) std::printf(" not shown (no display?)");
            else std::printf(" %.0f ms", ms);
            if (ms >= 0 && (best < 0 || ms < best)) best = ms, bestPhases = phases;
        }
        if (best >= 0)
            std::printf(" -> best %.0f ms (%s): %s", best, bestPhases.c_str(), best <= 300 ? "met" : "not met");
        std::printf("\n");
    }
    if (haveHome) {
        std::string clean = std::string("rm -rf '") + home + "'";
        if (std::system(clean.c_str()) != 0) std::printf("could not remove %s\n", home);
    }
    return 0;
}
