// Session save: the archives of ten effect layers (each its record and 20
// mask strokes of 100 points) saved (the main thread's part, and the
// archiving the writer thread does), and the 4096 x 3072 session photo written by the store (encode,
// write, rename on its writer thread), beside the same photo encoded to PNG
// at zlib's default level 6 with adaptive filters in the same run.
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "bench/PhotoLikePicture.h"
#include "effects/BrushData.h"
#include "library/QLNVersionTracking.h"
#include "library/SessionArchive.h"
#include "library/SessionManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ManualRunLoopScope.h"
#include "tests/support/TempHome.h"

namespace {

// One save handles 10 * 20 * 100 = 20000 added stroke points, and the photo has 4096 * 3072 =
// 12582912 pixels. Both the store's photo and the level 6 reference use this one size, so their
// times can be divided by each other in the summary.
constexpr int kLayers = 10, kStrokes = 20, kPoints = 100;
constexpr int kWidth = 4096, kHeight = 3072;

// For the summary: the mean wall time per iteration of each measured part
// (milliseconds) and the sizes of the files made (bytes).
std::map<std::string, double>& figures() {
    // Filled by the benchmarks and read by main after they have run. The keys are plain strings,
    // so a name recorded in a benchmark must match the one main looks up.
    static std::map<std::string, double> m;
    return m;
}

// Adds the wall time of its scope to `total`.
struct Stopwatch {
    // Keeps a reference, so the total must outlive the scope. The destructor does the adding,
    // which makes the closing brace the end of what is measured.
    explicit Stopwatch(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~Stopwatch() {
        total_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

// Stores the mean, replacing an earlier one: the library may call a benchmark several times while
// it settles on an iteration count, and the last call's figure stays.
void record(const char* name, double total, const benchmark::State& state) {
    if (state.iterations() > 0) figures()[name] = total / double(state.iterations());
}

// Builds the same layers on each call, with effect ids 6001 to 6010. Stroke 2 of layer 1 starts at
// (6.5, -7.5), and its added points spiral outwards: point p lies p units from the start at an
// angle of 0.05 * p radians, so the last, p = 99, ends just short of a full turn.
SessionManager::EffectLayers makeLayers() {
    SessionManager::EffectLayers layers;
    for (int l = 0; l < kLayers; ++l) {
        auto record = std::make_shared<TZElementProperties>();
        record->effectID = float(6001 + l);
        record->lightPositionX = 12.5f * float(l);
        TZEffectLayer::BrushList strokes;
        for (int s = 0; s < kStrokes; ++s) {
            Point start(double(s) * 3.25, double(l) * -7.5);
            auto stroke = BrushData::initBrushProperties(start, 1.5f, s % 3, s % 2 == 0, 40, 0.8f);
            for (int p = 0; p < kPoints; ++p)
                stroke->points.emplace_back(start.x + std::cos(p * 0.05) * p, start.y + std::sin(p * 0.05) * p);
            strokes.push_back(stroke);
        }
        layers.push_back(TZEffectLayer::stored(record, strokes));
    }
    return layers;
}

// Made on the first call and then shared. Both photo benchmarks call it before their loops, so
// making the picture is not timed and the two encode the same pixels.
const gfx::Image& photo() {
    static const gfx::Image image = photoLikePicture(kWidth, kHeight);
    return image;
}

// The member order matters: session is declared last, so it is destroyed first, while the run loop
// and the temporary home still exist. The standard defaults are reset before the session starts
// and again before the members go.
struct Home {
    testsupport::TempHome home;
    testsupport::ManualRunLoopScope loop{foundation::ManualRunLoop::BackgroundMode::Threaded};
    SessionManager session;
    Home() {
        foundation::UserDefaults::resetStandardUserDefaults();
        QLNVersionTracking::track();
        session.initSession();
    }
    ~Home() { foundation::UserDefaults::resetStandardUserDefaults(); }
};

void SaveTenLayerArchives(benchmark::State& state) {
    Home h;
    const SessionManager::EffectLayers layers = makeLayers();
    // The main thread's part; the archives are made on the writer thread
    // (waited for outside the timing).
    double total = 0;
    for (auto _ : state) {
        {
            Stopwatch watch(total);
            // Only these two calls are in the stopwatch's scope. The wait that follows lets the
            // writes finish before the next iteration, so a save does not start with the previous
            // one's work still pending.
            h.session.setEffectLayers(layers);
            h.session.save();
        }
        state.PauseTiming();
        h.session.waitForWrites();
        state.ResumeTiming();
    }
    record("save", total, state);
}

void MakeTenLayerArchives(benchmark::State& state) {
    const SessionManager::EffectLayers layers = makeLayers();
    double total = 0;
    for (auto _ : state) {
        Stopwatch watch(total);
        // Calls the archiver directly on this thread, with no session or home. The returned
        // temporary dies at the end of this statement, so freeing it is part of the measured time.
        benchmark::DoNotOptimize(SessionArchive::archiveEffectLayers(layers));
    }
    record("archive", total, state);
}

void WriteSessionPhoto(benchmark::State& state) {
    Home h;
    // The store takes a shared image, so the photo is copied once here, ahead of the timing.
    auto image = std::make_shared<const gfx::Image>(photo());
    double total = 0, encoding = 0, writing = 0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point start, encoded;
    // Where the time goes: the encode, then the temporary file written.
    SessionManager::setWriteHookForTesting([&](SessionManager::WriteStage stage) {
        // The Encoded stage is measured from the iteration's start, any other stage from the end
        // of the encode. With start at 0, Encoded at 300 and the next stage at 340, encoding gains
        // 300 ms and writing 40 ms.
        const auto now = Clock::now();
        if (stage == SessionManager::WriteStage::Encoded) {
            encoding += std::chrono::duration<double, std::milli>(now - start).count();
            encoded = now;
        } else {
            writing += std::chrono::duration<double, std::milli>(now - encoded).count();
        }
        return true;
    });
    for (auto _ : state) {
        Stopwatch watch(total);
        // Set before saveImage, because the hook subtracts it. Here waitForWrites is inside the
        // timing, unlike in the archive save, since the figure wanted is the whole write.
        start = Clock::now();
        h.session.setImage(image);
        h.session.saveImage();
        h.session.waitForWrites();
    }
    // The hook holds references to this function's locals, so it must be cleared before they go
    // out of scope.
    SessionManager::setWriteHookForTesting({});
    record("photo", total, state);
    record("photo encode", encoding, state);
    record("photo file", writing, state);
    if (FILE* f = std::fopen(h.session.imagePath().c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        figures()["photo bytes"] = double(std::ftell(f));
        std::fclose(f);
    }
    if (!h.session.imageStored()) state.SkipWithError("the photo was not written");
}

void PngLevel6Reference(benchmark::State& state) {
    const gfx::Image& img = photo();
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    // Drops the fourth byte of each pixel: pixel 1 is read from bytes 4 to 6 and stored at bytes 3
    // to 5. This is done before the loop, so the reference times the encoding alone.
    for (size_t i = 0, o = 0; i < img.byteCount(); i += 4, o += 3) std::memcpy(&rgb[o], img.data() + i, 3);
    double total = 0;
    for (auto _ : state) {
        Stopwatch watch(total);
        std::vector<uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports a fatal error by jumping back to this point. The structs are then freed
        // and the function returns without recording a level6 time.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            state.SkipWithError("png");
            return;
        }
        // The encoded bytes are appended to a vector, so the reference includes no file writing,
        // while the store's total does.
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t n) {
                auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
                o->insert(o->end(), data, data + n);
            },
            nullptr);
        png_set_compression_level(png, 6);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Rows go in from top to bottom in a single pass, as the image is not interlaced. A row
        // takes 4096 * 3 = 12288 bytes, so row 2 starts at byte 24576.
        for (int y = 0; y < kHeight; ++y) png_write_row(png, &rgb[size_t(y) * kWidth * 3]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
        figures()["level6 bytes"] = double(out.size());
    }
    record("level6", total, state);
}

// The slow benchmarks have fixed iteration counts; the archiving one leaves the count to the
// library.
BENCHMARK(SaveTenLayerArchives)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MakeTenLayerArchives)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSessionPhoto)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PngLevel6Reference)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Gives 0 for a figure that was not recorded, so the summary still prints when a filter leaves
    // some benchmarks out.
    auto ms = [](const char* name) { return figures().count(name) ? figures()[name] : 0.0; };
    const double written = ms("photo"), level6 = ms("level6");
    std::printf("ten layer archives saved: %.2f ms on the main thread (goal <= 10 ms); made on the writer: %.2f ms\n",
                ms("save"), ms("archive"));
    // Sizes are in units of 1000000 bytes. The ratio is the reference time over the store's: 1600
    // ms against 400 ms prints 4.00, and 0 is printed if the photo was not measured.
    std::printf("session photo %d x %d written: %.0f ms (goal <= 500 ms; encode %.0f ms, file %.0f ms, %.1f MB); "
                "PNG at level 6: %.0f ms (%.1f MB); ratio %.2f\n",
                kWidth, kHeight, written, ms("photo encode"), ms("photo file"), ms("photo bytes") / 1e6, level6,
                ms("level6 bytes") / 1e6, written > 0 ? level6 / written : 0.0);
    return 0;
}
