// One editor frame on the phone's screen (750 x 1334 pixels at content
// scale 2): the start photo fitted to the view and ten different lens flares
// over it, each in its own effect layer clipped to the photo rectangle, drawn
// and finished on this machine's renderer. Goal: 8 ms or less. Time is the
// wall-clock time of one frame; "draws" counts the frame's draw calls and
// "elements" the flare elements.
//
// The scene is built as the canvas builds it (FlareScene.h).
// FLARE_FRAME_PNG=path also writes one drawn frame to a PNG file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/FlareScene.h"
#include "platform/engine/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/GL.h"
#include "platform/gl/StateCache.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/services/DeviceProfile.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/HeadlessGL.h"

namespace {

using namespace benchscene;

// User and system time of every thread of the process.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void writeFramePNG(const char* path) {
    gfx::Image frame = testsupport::readScreen();
    auto png = gfx::encodePNG(frame);
    if (!png) return;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    std::printf("frame written to %s\n", path);
}

void BM_FlareFrame750x1334(benchmark::State& state) {
    services::DeviceProfile::Scoped device(testsupport::phoneProfile());
    foundation::RandomSource::shared().seed(1);
    FlareScene s;
    {
        foundation::Log::Capture quiet;
        s = buildScene(static_cast<size_t>(state.range(0)));
    }
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        tearDown();
        return;
    }
    auto& director = engine::Director::sharedDirector();
    director.drawScene();
    glFinish();
    static bool written = false;
    if (const char* path = std::getenv("FLARE_FRAME_PNG"); path && !written && state.range(0) == 10) {
        writeFramePNG(path);
        written = true;
    }

    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        director.drawScene();
        glFinish();
    }
    // The renderer draws on threads of its own: the work of all threads.
    state.counters["cpu_ms_all_threads"] =
        (processCpuSeconds() - cpuBefore) * 1000.0 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["draws"] = double(director.drawCallsLastFrame());
    state.counters["elements"] = double(s.elements);
    s.scene.reset();
    tearDown();
}
// 10 is the goal's frame; 0 (the photo alone) and 1 show the floor and the
// cost of one flare.
BENCHMARK(BM_FlareFrame750x1334)->Arg(10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_BENCH_BUNDLE, 1);
    std::printf("one editor frame with ten lens flares, goal: 8 ms or less\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
