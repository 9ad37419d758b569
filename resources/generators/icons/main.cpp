// Writes the effect picker's lens-flare icons into a bundle folder: each flare
// rendered with the engine over a dark vignette, the light in the upper-left
// third, as the plain, "-hd" and "-ipadhd" pictures the catalogue names.
//   gen_icons BUNDLE_DIR [--lists DIR] [--jobs N] [ID...]
// The flares draw as on a retina phone (content scale 2, "-hd" pictures);
// both icons are reduced from that one render. The software rasteriser keeps
// few cores busy, so the flares are shared out among N worker processes,
// each with its own GL context.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"
#include "resources/generators/icons/FlareStage.h"
#include "resources/generators/kit/Raster.h"

namespace {

// The icon picture is kIconPoints square: 36 pixels plain, 72 "-hd". The
// picker shows it 1.4286 times larger inside its icon frame.
constexpr int kIconPoints = 36;
// The flare is rendered over a square view of this many points (about a
// phone view's width, so that the elements keep their on-screen sizes), the
// light a third in from the left and the top.
constexpr double kViewPoints = 300;
constexpr double kLightX = -1.0 / 6.0, kLightY = 1.0 / 6.0;

int usage() {
    std::fprintf(stderr, "usage: gen_icons BUNDLE_DIR [--lists DIR] [--jobs N] [ID...]\n");
    return 2;
}

struct Counts {
    int icons = 0, written = 0, failed = 0;
};

// Renders the flares whose place in id order is `worker` modulo `workers`.
Counts renderIcons(const std::string& dir, const std::string& lists, const std::vector<int>& only, int worker,
                   int workers) {
    Counts n;
    std::string error;
    auto stage = flarestage::FlareStage::open(dir, lists, &error);
    if (!stage) {
        std::fprintf(stderr, "gen_icons: %s\n", error.c_str());
        n.failed = 1;
        return n;
    }
    const int viewPixels = int(kViewPoints * stage->contentScale());
    if (!stage->setBackdrop(flarestage::iconBackdrop(viewPixels, viewPixels), false, {kViewPoints, kViewPoints})) {
        std::fprintf(stderr, "gen_icons: cannot set up the backdrop\n");
        n.failed = 1;
        return n;
    }
    const Size view = stage->photoSize();
    const Point light{view.width * kLightX, view.height * kLightY};

    std::vector<TZEffect> flares = stage->lensFlares();
    if (flares.empty()) {
        std::fprintf(stderr, "gen_icons: the lens-flare list names no effects\n");
        n.failed = 1;
        return n;
    }
    std::stable_sort(flares.begin(), flares.end(),
                     [](const TZEffect& a, const TZEffect& b) { return a.effectID < b.effectID; });
    int place = 0;
    for (const TZEffect& flare : flares) {
        if (!only.empty() && std::find(only.begin(), only.end(), flare.effectID) == only.end()) continue;
        if (place++ % workers != worker) continue;
        for (const std::string& line : stage->buildEffect(flare.effectID, uint32_t(flare.effectID)))
            std::fprintf(stderr, "gen_icons: %d: %s\n", flare.effectID, line.c_str());
        if (stage->elementCount() == 0)
            std::fprintf(stderr, "gen_icons: %d %s has no elements yet; its icon shows the backdrop\n",
                         flare.effectID, flare.name.c_str());
        std::optional<gfx::Image> picture = stage->render(light);
        if (!picture) {
            std::fprintf(stderr, "gen_icons: cannot render %d\n", flare.effectID);
            ++n.failed;
            continue;
        }
        std::vector<uint8_t> png[2];
        for (int scale : {1, 2}) {
            const int side = kIconPoints * scale;
            if (auto bytes = gfx::encodePNG(gfx::resizeImage(*picture, side, side, gfx::Quality::High)))
                png[scale - 1] = std::move(*bytes);
        }
        std::string failed;
        if (!gen::writeResolutions(dir, flare.iconPath, png[0], png[1], failed, &n.written)) {
            std::fprintf(stderr, "gen_icons: cannot write %s/%s\n", dir.c_str(), failed.c_str());
            ++n.failed;
        }
        ++n.icons;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir, lists;
    std::vector<int> only;
    int jobs = int(std::clamp(std::thread::hardware_concurrency() / 3, 1u, 4u));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lists" || a == "--jobs") {
            if (i + 1 >= argc) return usage();
            if (a == "--lists") lists = argv[++i];
            else jobs = std::clamp(std::atoi(argv[++i]), 1, 16);
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (dir.empty()) {
            dir = a;
        } else {
            only.push_back(std::atoi(a.c_str()));
        }
    }
    if (dir.empty()) return usage();

    const auto start = std::chrono::steady_clock::now();
    Counts total;
    if (jobs == 1) {
        total = renderIcons(dir, lists, only, 0, 1);
    } else {
        // Each worker reports its counts through a pipe; nothing GL exists
        // in this process before the fork.
        std::fflush(stdout);
        std::fflush(stderr);
        std::vector<std::pair<pid_t, int>> workers;
        for (int w = 0; w < jobs; ++w) {
            int fds[2];
            if (::pipe(fds) != 0) {
                ++total.failed;
                break;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                const Counts n = renderIcons(dir, lists, only, w, jobs);
                const ssize_t sent = ::write(fds[1], &n, sizeof n);
                ::close(fds[1]);
                std::fflush(stderr);
                ::_exit(sent == ssize_t(sizeof n) && !n.failed ? 0 : 1);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                ++total.failed;
                break;
            }
            workers.emplace_back(pid, fds[0]);
        }
        for (auto [pid, fd] : workers) {
            Counts n;
            if (::read(fd, &n, sizeof n) != ssize_t(sizeof n)) n.failed = 1;
            ::close(fd);
            int status = 0;
            if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) n.failed += 1;
            total.icons += n.icons;
            total.written += n.written;
            total.failed += n.failed;
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("flare icons: %d icons, %d files written, %d workers, %.2f s\n", total.icons, total.written, jobs,
                secs);
    return total.failed ? 1 : 0;
}
