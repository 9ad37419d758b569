// Time of the picture generators: one picture of each kind (made in memory:
// render, encode both variants, PNG), and the whole flare table written into a
// folder on all cores, then again with every file unchanged (the cached rebuild).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "resources/generators/flares/FlarePictures.h"

namespace {

void BM_FlarePicture(benchmark::State& state, const char* name) {
    const gen::flares::Picture* p = gen::flares::findPicture(name);
    if (!p) {
        state.SkipWithError("no such picture");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const gen::flares::Made made = gen::flares::make(*p);
        bytes = made.hdPng.size() + made.plainPng.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pixels"] = double(p->width) * p->height;
    state.counters["png_bytes"] = double(bytes);
}

std::string scratchDir() {
    const auto dir = std::filesystem::temp_directory_path() / ("orvanta-bench-flares-" + std::to_string(::getpid()));
    return dir.string();
}

// All 171 pictures, both variants, written into an empty folder.
void BM_AllFlarePicturesFresh(benchmark::State& state) {
    const std::string dir = scratchDir();
    gen::flares::WriteStats s;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        s = gen::flares::writePictures(dir, unsigned(state.range(0)));
    }
    std::filesystem::remove_all(dir);
    state.counters["files"] = s.files;
    state.counters["MB"] = double(s.bytes) / 1e6;
    state.counters["threads"] = double(state.range(0));
}

// The same run over a folder that already holds identical files: nothing written.
void BM_AllFlarePicturesUnchanged(benchmark::State& state) {
    const std::string dir = scratchDir();
    gen::flares::writePictures(dir, 0);
    gen::flares::WriteStats s;
    for (auto _ : state) s = gen::flares::writePictures(dir, unsigned(state.range(0)));
    std::filesystem::remove_all(dir);
    state.counters["written"] = s.written;
}

const unsigned kCores = std::max(1u, std::thread::hardware_concurrency());

} // namespace

BENCHMARK_CAPTURE(BM_FlarePicture, glow_512, "coolWideGlow.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, spikes_1024, "protonSpikes.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, blob_1024, "blueBlob.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, ring_512, "ChromaRingX.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, iris_256, "Iris10blur.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, caustic_512, "SpecPurple.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, streaks_1024x256, "alienStreaks.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, dash_256x64, "energyDashCyan2.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlarePicture, cluster_1024, "spriteCluster.png")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFlarePicturesFresh)->Arg(1)->Arg(8)->Arg(int(kCores))->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_AllFlarePicturesUnchanged)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
