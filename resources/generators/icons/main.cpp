// Writes the effect picker's lens-flare icons into a bundle folder: each flare
// rendered with the engine over a dark vignette, the light in the upper-left
// third, as the plain and "-hd" pictures the catalogue names.
//   gen_icons BUNDLE_DIR [--lists DIR] [ID...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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

std::string variantName(const std::string& name, const std::string& suffix) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

int usage() {
    std::fprintf(stderr, "usage: gen_icons BUNDLE_DIR [--lists DIR] [ID...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir, lists;
    std::vector<int> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lists") {
            if (i + 1 >= argc) return usage();
            lists = argv[++i];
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
    std::string error;
    auto stage = flarestage::FlareStage::open(dir, lists, &error);
    if (!stage) {
        std::fprintf(stderr, "gen_icons: %s\n", error.c_str());
        return 1;
    }
    const float c = stage->contentScale();
    const int viewPixels = int(kViewPoints * c);
    if (!stage->setBackdrop(flarestage::iconBackdrop(viewPixels, viewPixels), false, {kViewPoints, kViewPoints})) {
        std::fprintf(stderr, "gen_icons: cannot set up the backdrop\n");
        return 1;
    }
    const Size view = stage->photoSize();
    const Point light{view.width * kLightX, view.height * kLightY};

    const std::vector<TZEffect> flares = stage->lensFlares();
    if (flares.empty()) {
        std::fprintf(stderr, "gen_icons: the lens-flare list names no effects\n");
        return 1;
    }
    int icons = 0, written = 0, failed = 0;
    for (const TZEffect& flare : flares) {
        if (!only.empty() && std::find(only.begin(), only.end(), flare.effectID) == only.end()) continue;
        const std::vector<std::string> log = stage->buildEffect(flare.effectID, uint32_t(flare.effectID));
        for (const std::string& line : log) std::fprintf(stderr, "gen_icons: %d: %s\n", flare.effectID, line.c_str());
        if (stage->elementCount() == 0)
            std::fprintf(stderr, "gen_icons: %d %s has no elements yet; its icon shows the backdrop\n",
                         flare.effectID, flare.name.c_str());
        std::optional<gfx::Image> picture = stage->render(light);
        if (!picture) {
            std::fprintf(stderr, "gen_icons: cannot render %d\n", flare.effectID);
            ++failed;
            continue;
        }
        for (const auto& [suffix, side] : {std::pair<std::string, int>{"-hd", kIconPoints * 2}, {"", kIconPoints}}) {
            gfx::Image icon = gfx::resizeImage(*picture, side, side, gfx::Quality::High);
            auto png = gfx::encodePNG(icon);
            const std::string path = dir + "/" + variantName(flare.iconPath, suffix);
            const int result = png ? gen::writeIfChanged(path, *png) : -1;
            if (result < 0) {
                std::fprintf(stderr, "gen_icons: cannot write %s\n", path.c_str());
                ++failed;
            }
            written += result > 0;
        }
        ++icons;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("flare icons: %d icons, %d files written, %.2f s\n", icons, written, secs);
    return failed ? 1 : 0;
}
