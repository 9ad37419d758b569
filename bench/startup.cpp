// Start-up with a restored session: the program's window launched in a new
// process over a home holding a ten-layer session (a 4096 x 3072 photo),
// timed from the process's start to the first frame drawn in the window,
// and to the first frame that shows the whole session (photo and the ten
// layers). Goal: first frame within 300 ms. Needs a display (xvfb-run).
//
// bench_startup [RUNS]: makes the session, then runs itself RUNS times (7
// by default, after one run that warms the caches) as the program.
#include <fcntl.h>
#include <glib.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/DesktopLaunch.h"
#include "bench/PhotoLikePicture.h"
#include "app/HeadlessLaunch.h"
#include "editor/MainLayer.h"
#include "effects/TZEffectFactory.h"
#include "library/SessionManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/host/Application.h"
#include "tests/support/ManualRunLoopScope.h"
#include "tests/support/TempHome.h"

namespace {

constexpr const char* kDevice = "iPhone10,4";   // tier 3: the photo's longer edge 4096
// Used both to make the session and to recognise it on screen, where the count must match exactly.
constexpr int kLayers = 10;

// The monotonic clock is shared by the processes of one machine, so the parent can subtract its
// own spawn time from moments the child printed.
double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// ---------------------------------------------------------------- the program

// The window's launch, with the moment it returned.
class TimedLaunch : public host::ApplicationDelegate {
public:
    TimedLaunch(services::DeviceProfile profile) : inner_(std::move(profile), std::nullopt) {}
    // The first moment is taken before the real launch code runs and the second when it returns,
    // so their difference is the cost of building the editor. The other callbacks are passed on
    // unchanged.
    void didFinishLaunching(host::Application& app) override {
        windowAt = nowMs();
        inner_.didFinishLaunching(app);
        launchedAt = nowMs();
    }
    void didBecomeActive() override { inner_.didBecomeActive(); }
    void willResignActive() override { inner_.willResignActive(); }
    void didEnterBackground() override { inner_.didEnterBackground(); }
    void willEnterForeground() override { inner_.willEnterForeground(); }
    void didReceiveMemoryWarning() override { inner_.didReceiveMemoryWarning(); }
    void willTerminate() override { inner_.willTerminate(); }
    void openFiles(const std::vector<std::string>& files) override { inner_.openFiles(files); }

    double windowAt = 0, launchedAt = 0;

private:
    DesktopLaunch inner_;
};

// Filled by poll and read by runProgram once the main loop has ended. A moment of 0 means it has
// not come yet, which is how poll takes each of them only once.
struct Watch {
    host::Application* app = nullptr;
    double firstFrameAt = 0, restoredAt = 0, shownAt = 0;
    uint64_t framesAtRestore = 0;
    std::string renderer;   // the window's compositor
};

// True once the photo is set and exactly ten slots hold an effect with a nonzero id. The null
// checks let it be asked while the editor is still being built or the session is half restored.
bool sessionOnScreen() {
    AppDelegate* hub = AppDelegate::get();
    if (!hub || !hub->mainLayer() || !hub->mainLayer()->mainImage()) return false;
    int layers = 0;
    for (int i = 0; i < MainLayer::kSlotCount; ++i) {
        const TZEffectLayerPtr layer = hub->mainLayer()->effectLayer(MainLayer::kFirstSlot + i);
        if (layer && layer->elementProperties() && layer->elementProperties()->effectID != 0) ++layers;
    }
    return layers == kLayers;
}

// Runs on the main loop about once a millisecond and notes the moments in order: first frame,
// session restored, session shown. A moment is noted at the first poll after it happened, so work
// that blocks the loop delays it.
gboolean poll(gpointer data) {
    auto* w = static_cast<Watch*>(data);
    const uint64_t frames = w->app->framesShown();
    if (frames > 0 && w->firstFrameAt == 0) {
        w->firstFrameAt = nowMs();
        w->renderer = w->app->windowRenderer();
    }
    if (w->restoredAt == 0 && frames > 0 && sessionOnScreen()) {
        w->restoredAt = nowMs();
        w->framesAtRestore = frames;
    }
    // Finding the session in the editor does not mean it has been drawn, so a later frame is
    // awaited. If it is found at frame count 3, it counts as shown when the count reaches 4;
    // within one poll the two counts are equal, so both cannot happen at once.
    if (w->restoredAt > 0 && frames > w->framesAtRestore) {
        w->shownAt = nowMs();
        w->app->quit();
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

// One launch as the program; prints its moments (milliseconds on the
// monotonic clock) on stdout.
int runProgram(char* program) {
    // Read before any other work, so all the setup below counts towards the later moments.
    const double mainAt = nowMs();
    // With glibc, blocks from 256 KiB up are now mapped separately and go back to the system when
    // freed. Setting the threshold also stops glibc from adjusting it by itself.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    foundation::Bundle::setDefaultMainBundlePath(ORVANTA_BENCH_BUNDLE);
    std::string error;
    std::optional<services::DeviceProfile> profile = services::DeviceProfile::select(std::string(kDevice), error);
    if (!profile) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    host::Application::preloadGLDriver();
    // Declared before the application, which keeps a pointer to it, so it is destroyed after it.
    TimedLaunch delegate(*profile);
    host::Application::Options options;
    options.unique = false;
    host::Application app(*profile, &delegate, options);
    Watch watch;
    watch.app = &app;
    // The timer first fires inside app.run, when the watch already has its application. The watch
    // stays on this stack frame until the loop has ended.
    g_timeout_add(1, poll, &watch);
    // A launch that hangs is cut off.
    g_timeout_add_seconds(
        30, [](gpointer a) { static_cast<host::Application*>(a)->quit(); return gboolean(G_SOURCE_REMOVE); }, &app);
    // Only the program's name is passed on, so the application does not see the --program flag.
    char* argv[] = {program, nullptr};
    const int status = app.run(1, argv);
    // Reached with 0 when the time limit or something else ended the loop early. Nothing goes to
    // stdout then, and the failing status tells the parent to give up.
    if (watch.shownAt == 0) {
        std::fprintf(stderr, "the session was not shown\n");
        return 1;
    }
    // runOnce parses this line by position, so the order here and there must change together. The
    // renderer comes last because it may be empty.
    std::printf("%.3f %.3f %.3f %.3f %.3f %s\n", mainAt, delegate.windowAt, delegate.launchedAt, watch.firstFrameAt,
                watch.shownAt, watch.renderer.c_str());
    return status;
}

// ---------------------------------------------------------------- the bench

// The session the window leaves after ten lens flares were placed on the
// photo, in the current ORVANTA_HOME.
bool makeSession(std::string& error) {
    foundation::Log::Capture quiet;
    testsupport::ManualRunLoopScope loop(foundation::ManualRunLoop::BackgroundMode::Threaded);
    std::optional<services::DeviceProfile> profile = services::DeviceProfile::select(std::string(kDevice), error);
    if (!profile) return false;
    auto launch = HeadlessLaunch::start(*profile, error, HeadlessLaunch::Session::Stored);
    if (!launch) return false;
    AppDelegate& hub = launch->hub();
    MainLayer& canvas = launch->mainLayer();
    hub.finishLaunching(std::nullopt);
    hub.setMainImage(photoLikePicture(4096, 3072));
    std::vector<int> ids;
    // Takes the first ten distinct ids between 6001 and 6999, in the factory's order; an id listed
    // twice is used once.
    for (const TZEffect& e : hub.effectFactory()->effectIcons())
        if (e.effectID > 6000 && e.effectID < 7000 && ids.size() < size_t(kLayers) &&
            std::find(ids.begin(), ids.end(), e.effectID) == ids.end())
            ids.push_back(e.effectID);
    for (size_t i = 0; i < ids.size(); ++i) {
        // The slot is chosen first, as the two calls after it name none. The positions step
        // diagonally from (-100, -150) for the first flare to (80, 120) for the tenth, so no two
        // coincide.
        canvas.setCurrentEffectLayerID(MainLayer::kFirstSlot + int(i));
        canvas.replaceCurrentEffect(ids[i]);
        canvas.updateCurrentEffectPosition({-100.0 + 20 * double(i), -150.0 + 30 * double(i)});
    }
    // With fewer layers the launched program would never find its ten and would run into the time
    // limit, so the shortage is reported here instead.
    if (canvas.getEffectLayersData().size() != size_t(kLayers)) {
        error = "only " + std::to_string(canvas.getEffectLayersData().size()) + " layers were placed";
        return false;
    }
    // The launches see only what is on disk, so the state is updated, the pending writes are
    // waited for and the defaults are synchronized before the photo is checked. The launch is then
    // taken down before the current session is reset.
    hub.updateSessionState();
    SessionManager& session = SessionManager::currentSession();
    session.waitForWrites();
    session.synchronize();
    if (!session.imageStored()) {
        error = "the session photo was not written";
        return false;
    }
    launch.reset();
    SessionManager::resetCurrentSession();
    return true;
}

struct Run {
    // Milliseconds since just before the spawn, not clock readings.
    double main, window, launched, firstFrame, shown;
    std::string renderer;
};

std::optional<Run> runOnce(char* self, const std::string& pristine, const std::string& home,
                           const std::string& log) {
    std::error_code ec;
    // Each launch gets a new copy of the pristine session, so what an earlier launch changed or
    // left in its home cannot affect this one.
    std::filesystem::remove_all(home, ec);
    std::filesystem::copy(pristine, home, std::filesystem::copy_options::recursive, ec);
    if (ec) return std::nullopt;
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe, and it closes the reading end it inherited. Its stderr
    // goes to the log, truncated on opening, so the log holds the latest launch only.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char programFlag[] = "--program";
    char* argv[] = {self, programFlag, nullptr};
    pid_t child = 0;
    // Taken after the home is copied and the actions are prepared, so the times cover the new
    // process and not this setup.
    const double startAt = nowMs();
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its writing end, or the read loop below would never see the end of the
    // pipe after the child exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    char buffer[256];
    // Reads until the child's end is closed and only then waits for its exit; waiting first could
    // hang if the child filled the pipe.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    double mainAt = 0, windowAt = 0, launchedAt = 0, firstAt = 0, shownAt = 0;
    char renderer[64] = "";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("start-up: the program ended with %s %d\n", WIFEXITED(status) ? "status" : "signal",
                    WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        return std::nullopt;
    }
    // The five times are required and the renderer is optional, hence the test for fewer than 5. A
    // name is cut at its first space or at 63 characters, which leaves room for the terminator.
    if (
        std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %63s", &mainAt, &windowAt, &launchedAt, &firstAt, &shownAt,
                    renderer) < 5)
        return std::nullopt;
    // With the spawn at 5000 and a first frame at 5230 on the shared clock, firstFrame is 230.
    return Run{mainAt - startAt, windowAt - startAt, launchedAt - startAt, firstAt - startAt, shownAt - startAt,
               renderer};
}

} // namespace

int main(int argc, char** argv) {
    // Checked first, since the benchmark starts this same executable again as the program and that
    // copy must not make sessions or launches of its own.
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0) return runProgram(argv[0]);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("start-up: needs a display (run under xvfb-run -a)\n");
        return 0;
    }
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    // Text that is not a number gives 0 from atoi and is raised to 1, so there is at least one
    // result for the median.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    testsupport::TempDir dir;
    const std::string pristine = dir.file("pristine"), home = dir.file("home");
    std::string error;
    {
        std::filesystem::create_directories(pristine);
        // makeSession writes to the home named here. The variable is switched to the working copy
        // afterwards, and the children inherit that value through environ.
        setenv("ORVANTA_HOME", pristine.c_str(), 1);
        if (!makeSession(error)) {
            std::printf("start-up: the session could not be made: %s\n", error.c_str());
            return 1;
        }
    }
    setenv("ORVANTA_HOME", home.c_str(), 1);
    setenv("ORVANTA_DEVICE", kDevice, 1);
    std::vector<Run> results;
    // Makes one launch more than asked for: with 7 runs there are 8 launches, and the first is
    // left out of the results.
    for (int i = 0; i <= runs; ++i) {
        std::optional<Run> run = runOnce(argv[0], pristine, home, dir.file("launch.log"));
        if (!run) {
            std::printf("start-up: a launch failed; its last lines:\n");
            std::ifstream log(dir.file("launch.log"));
            std::vector<std::string> lines;
            for (std::string line; std::getline(log, line);) lines.push_back(line);
            // Prints at most the last 20 lines: a log of 50 starts at index 30, one of 8 at index
            // 0.
            for (size_t l = lines.size() > 20 ? lines.size() - 20 : 0; l < lines.size(); ++l)
                std::printf("  %s\n", lines[l].c_str());
            return 1;
        }
        if (i > 0) results.push_back(*run);   // the first warms the caches
    }
    // Sorts one field over the runs and takes the middle: index 3 of 7, or the upper of the two
    // middle values for an even count. The fields are sorted separately, so the printed medians
    // may come from different launches.
    auto median = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& r : results) v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The times are medians, but the renderer is the one the last launch reported, with a question
    // mark if it gave none.
    std::printf("start-up with a restored ten-layer session (%s, median of %d, from the process's start): main %.0f "
                "ms, window and GL context %.0f ms, editor built %.0f ms, first frame %.0f ms (goal <= 300 ms), the "
                "whole session shown %.0f ms; the window composed by %s\n",
                kDevice, runs, median(&Run::main), median(&Run::window), median(&Run::launched),
                median(&Run::firstFrame), median(&Run::shown),
                results.back().renderer.empty() ? "?" : results.back().renderer.c_str());
    return 0;
}
