// Writes the bundle's photographs, the launch cover, the start-up overlay and
// the photo shader's gradient texture into the bundle folder.
//   orv_photos BUNDLE_DIR [NAME...]   (names limit the run to those pictures)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageCodec.h"
#include "resources/generators/photos/Pictures.h"

using namespace photos;

namespace {

struct Picture {
    std::string name;
    std::function<gfx::Image()> make;
};

constexpr int kPortraitW = 1536, kPortraitH = 2048;
constexpr float kJPEGQuality = 0.92f;

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        {"startPhoto.jpg", [] { return seaSunset(kPortraitW, kPortraitH); }},
        {"futureCityDefault1.png", [] { return futureCity(kPortraitW, kPortraitH); }},
        {"Default-568h@2x.png", [] { return launchCover(); }},
        {"startupOverlay.png", [] { return startupOverlay(); }},
        {"topGradient.png", [] { return topGradient(); }},
    };
    // The start screen's sample photos, portrait for phones and landscape for iPad.
    using Scene = gfx::Image (*)(int, int);
    const Scene demos[] = {mountainLake, nightStreet, desertNoon, foggyForest, harbourDusk};
    for (int i = 0; i < 5; ++i) {
        Scene s = demos[i];
        std::string n = "demoPhoto" + std::to_string(i + 1);
        list.push_back({n + ".jpg", [s] { return s(kPortraitW, kPortraitH); }});
        list.push_back({n + "_ipad.jpg", [s] { return s(kPortraitH, kPortraitW); }});
    }
    return list;
}

bool endsWith(const std::string& s, const char* suffix) {
    std::string x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BUNDLE_DIR [NAME...]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::string> only(argv + 2, argv + argc);
    std::string error;
    if (!foundation::FileSystem::createDirectories(dir, &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), error.c_str());
        return 1;
    }
    // A few pictures at a time: each spreads its rows over the cores, and the
    // overlap hides the parts that run on one core (encoding, writing).
    std::vector<Picture> todo;
    for (Picture& p : pictures())
        if (only.empty() || std::find(only.begin(), only.end(), p.name) != only.end()) todo.push_back(std::move(p));
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&] {
        for (size_t i = next.fetch_add(1); i < todo.size(); i = next.fetch_add(1)) {
            const Picture& p = todo[i];
            gfx::Image img = p.make();
            // The PNGs here are read at every start: stored for speed.
            auto bytes = endsWith(p.name, ".jpg") ? gfx::encodeJPEG(img, kJPEGQuality)
                                                  : gfx::encodePNG(img, gfx::PNGPacking::FastToDecode);
            const std::string path = dir + "/" + p.name;
            std::string why;
            if (!bytes || !foundation::FileSystem::writeFileAtomically(path, *bytes, &why)) {
                std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), bytes ? why.c_str() : "encoding failed");
                ++failures;
            }
        }
    };
    std::vector<std::thread> jobs;
    for (int k = 0; k < 3; ++k) jobs.emplace_back(worker);
    for (auto& t : jobs) t.join();
    return failures ? 1 : 0;
}
