// Export of a 4096 x 3072 photo with ten different lens flares to JPEG,
// through the whole export command (launch, install, placement, final
// render, encode, write), beside the floor: decoding, resizing and encoding
// the same photo with no effects; and the same with ten light and matter
// pictures (fires, smokes and explosions: the heaviest fill), with ten
// solid objects, and the flares under a colour filter and a lens texture. Goal: within 3x the floor. Then the peak memory of the program itself doing the flare
// export, beside the picture's own pixel size (4096 x 3072 RGBA: 48 MiB).
// Goal: 6x or less.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ExportCommand.h"
#include "app/HeadlessLaunch.h"
#include "effects/TZEffectFactory.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"

namespace {

testsupport::TempDir& dir() {
    static testsupport::TempDir d;
    return d;
}

// A dusk sky over a dark skyline with some grain, as a camera JPEG.
std::string photoPath() {
    static std::string path = [] {
        const int w = 4096, h = 3072;
        gfx::Image img(w, h);
        uint32_t noise = 12345;
        for (int y = 0; y < h; ++y) {
            const float t = float(y) / h;
            for (int x = 0; x < w; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = int(noise >> 28) - 8;
                const bool building = t > 0.62f + 0.12f * std::sin(x * 0.013f) * std::sin(x * 0.0021f);
                uint8_t* p = img.pixel(x, y);
                const float r = building ? 20 : 250 - 170 * t, g = building ? 22 : 170 - 120 * t,
                            b = building ? 30 : 120 + 60 * t;
                p[0] = uint8_t(std::clamp(r + grain, 0.0f, 255.0f));
                p[1] = uint8_t(std::clamp(g + grain, 0.0f, 255.0f));
                p[2] = uint8_t(std::clamp(b + grain, 0.0f, 255.0f));
                p[3] = 255;
            }
        }
        std::string file = dir().file("photo.jpg");
        foundation::FileSystem::writeFileAtomically(file, *gfx::encodeJPEG(img, 0.92f));
        return file;
    }();
    return path;
}

// Ten different lens flares the catalogue lists (fewer when it lists fewer).
std::vector<int> flareIDs() {
    std::vector<int> ids;
    std::string error;
    foundation::Log::Capture quiet;
    auto launch = HeadlessLaunch::start(testsupport::phoneProfile(), error);
    if (!launch || !launch->hub().effectFactory()) return ids;
    for (const TZEffect& e : launch->hub().effectFactory()->effectIcons())
        if (e.effectID > 6000 && e.effectID < 7000 && ids.size() < 10 &&
            std::find(ids.begin(), ids.end(), e.effectID) == ids.end())
            ids.push_back(e.effectID);
    return ids;
}

void runFloor() {
    const std::string path = photoPath();
    gfx::DecodeResult decoded = gfx::decodeImageFile(path);
    gfx::Image resized = gfx::resizeImageToFit(*decoded.image, {4096, 4096}, gfx::Quality::High);
    auto bytes = gfx::encodeJPEG(resized, 1.0f);
    foundation::FileSystem::writeFileAtomically(dir().file("floor.jpg"), *bytes);
    benchmark::DoNotOptimize(bytes->data());
    // As the export does at its end: the next run starts without kept memory.
    gfx::Image::releaseRecycledPixels();
}

// Ten solid objects whose pictures the bundle holds: tyrannosaurs and attack
// helicopters.
const std::vector<int> kSolidIDs = {2018, 2019, 2020, 2021, 2022, 3001, 3002, 3003, 3004, 3005};
// Ten light and matter effects, the largest pictures among them.
const std::vector<int> kMatterIDs = {1002, 1009, 1015, 1021, 9001, 9006, 9012, 9023, 11001, 700004};

enum Family { Flares, Matter, Solids, FlaresFilterTexture };
const char* const kFamilyNames[] = {"ten flares", "ten light and matter effects", "ten solid objects",
                                    "ten flares, a filter and a texture"};

ExportCommand::Options exportOptions(Family family = Flares) {
    static const std::vector<int> flares = flareIDs();
    const std::vector<int>& ids = family == Matter ? kMatterIDs : family == Solids ? kSolidIDs : flares;
    ExportCommand::Options options;
    options.output = dir().file("export.jpg");
    options.file = photoPath();
    options.device = "iPhone10,4";  // tier 3: longer edge 4096
    options.seed = 1;
    int y = -200;
    for (int id : ids) {
        const Point light{-150.0 + 30 * (id % 10), double(y += 35)};
        char argument[64];
        std::snprintf(argument, sizeof argument, "%d@%g,%g", id, light.x, light.y);
        options.effects.push_back({id, light, argument});
    }
    if (family == FlaresFilterTexture) {
        options.filter = 9;
        options.texture = 8;
    }
    return options;
}

void BM_Floor(benchmark::State& state) {
    photoPath();
    for (auto _ : state) runFloor();
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state) {
    const ExportCommand::Options options = exportOptions();
    state.SetLabel(std::to_string(options.effects.size()) + " flares");
    for (auto _ : state) {
        std::string error;
        if (ExportCommand::run(options, error) != 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export between two floors, five times: this machine's speed drifts
// within minutes, so each export is set against the mean of the floors just
// before and just after it, and the ratio is the median of the five.
struct Pair {
    double floorMs, exportMs;
};
std::vector<Pair>& pairs(Family family) {
    static std::vector<Pair> p[4];
    return p[family];
}

void BM_ExportAgainstFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Family family = Family(state.range(0));
    const ExportCommand::Options options = exportOptions(family);
    state.SetLabel(kFamilyNames[family]);
    photoPath();
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        runFloor();
        const auto t1 = Clock::now();
        std::string error;
        if (ExportCommand::run(options, error) != 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        const auto t2 = Clock::now();
        runFloor();
        const auto t3 = Clock::now();
        pairs(family).push_back({(ms(t0, t1) + ms(t2, t3)) / 2, ms(t1, t2)});
    }
}
BENCHMARK(BM_ExportAgainstFloor)
    ->Arg(Flares)
    ->Arg(Matter)
    ->Arg(Solids)
    ->Arg(FlaresFilterTexture)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The program's peak resident memory in bytes for one export, or -1. Its
// high-water mark is read while it runs (the mark of the program alone:
// wait4's figure would include this process, whose memory the spawned child
// shares until it starts the program).
long long peakOfExport(const ExportCommand::Options& options) {
    std::vector<std::string> args{ORVANTA_BINARY, "--export", options.output, "--device", *options.device};
    if (options.seed) args.insert(args.end(), {"--seed", std::to_string(*options.seed)});
    for (const ExportCommand::Effect& e : options.effects) args.insert(args.end(), {"--effect", e.argument});
    args.push_back(*options.file);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, ORVANTA_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    const std::string status = "/proc/" + std::to_string(child) + "/status";
    long long peak = 0;
    int exit = 0;
    while (waitpid(child, &exit, WNOHANG) == 0) {
        if (FILE* f = std::fopen(status.c_str(), "r")) {
            char line[256];
            long long kib = 0;
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "VmHWM: %lld", &kib) == 1) peak = std::max(peak, kib * 1024);
            std::fclose(f);
        }
        usleep(2000);
    }
    if (!WIFEXITED(exit) || WEXITSTATUS(exit) != 0) return -1;
    return peak;
}

void reportPeakMemory() {
    ExportCommand::Options options = exportOptions();
    const double picture = 4096.0 * 3072 * 4;
    const long long flares = peakOfExport(options);
    options.effects.clear();
    const long long plain = peakOfExport(options);
    if (flares < 0 || plain < 0) {
        std::printf("peak memory: the export failed\n");
        return;
    }
    std::printf("peak memory of the export: %.0f MiB = %.2fx the picture (%.0f MiB; goal: 6x or less); without "
                "effects %.0f MiB = %.2fx\n",
                flares / 1048576.0, flares / picture, picture / 1048576.0, plain / 1048576.0, plain / picture);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    benchmark::RunSpecifiedBenchmarks();
    double medianRatio[4] = {0, 0, 0, 0};
    for (Family family : {Flares, Matter, Solids, FlaresFilterTexture}) {
        std::vector<Pair> p = pairs(family);
        if (p.empty()) continue;
        std::sort(p.begin(), p.end(),
                  [](const Pair& a, const Pair& b) { return a.exportMs / a.floorMs < b.exportMs / b.floorMs; });
        const Pair& median = p[p.size() / 2];
        medianRatio[family] = median.exportMs / median.floorMs;
        std::printf("%s: export %.0f ms, floor %.0f ms: %.2fx the floor (median of %zu, %.2fx to %.2fx; goal: 3x or "
                    "less)\n",
                    kFamilyNames[family], median.exportMs, median.floorMs, median.exportMs / median.floorMs, p.size(),
                    p.front().exportMs / p.front().floorMs, p.back().exportMs / p.back().floorMs);
    }
    if (medianRatio[Flares] > 0 && medianRatio[FlaresFilterTexture] > 0)
        std::printf("a filter and a texture over the ten flares: %+.2fx the floor\n",
                    medianRatio[FlaresFilterTexture] - medianRatio[Flares]);
    reportPeakMemory();
    benchmark::Shutdown();
    return 0;
}
