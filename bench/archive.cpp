// Session archive of the effect layers: ten layers, each its element-properties
// record and 50 brush strokes of 200 points, in the shape a layer archives
// them ("elementProperties", "brushDataArray"), as one array under "root";
// plus the photo's image-properties record. The reference is the property-list
// codec alone on the same archive (binary write and read of the same tree),
// so the ratios show what the keyed coding adds.
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "effects/BrushData.h"
#include "effects/TZElementProperties.h"
#include "effects/TZImageProperties.h"

using namespace foundation;

namespace {

constexpr int kLayers = 10, kStrokes = 50, kPoints = 200;

// Stand-in with the archived shape of an effect layer.
struct LayerShape : Archivable {
    // The name reported to the archiver, so the records carry the effect layer's class name and
    // not this struct's.
    static constexpr const char* kArchiveClassName = "TZEffectLayer";
    std::shared_ptr<TZElementProperties> elementProperties;
    std::vector<std::shared_ptr<BrushData>> brushDataArray;

    const char* archiveClassName() const override { return kArchiveClassName; }
    // The two keys must stay the same as those read in initWithCoder().
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeObject(elementProperties, "elementProperties");
        c.encodeArrayOfObjects(brushDataArray, "brushDataArray");
    }
    static std::shared_ptr<LayerShape> initWithCoder(KeyedUnarchiver& c) {
        auto l = std::make_shared<LayerShape>();
        l->elementProperties = c.decodeObjectOfClass<TZElementProperties>("elementProperties");
        // An array that cannot be decoded becomes an empty one, so the caller gets a layer without
        // strokes.
        l->brushDataArray = c.decodeArrayOfObjects<BrushData>("brushDataArray").value_or(
            std::vector<std::shared_ptr<BrushData>>{});
        return l;
    }
};

// Handed to both decoding benchmarks: the first three classes make up a layer, the last is the
// record of the image-properties round trip.
const ArchiveClasses kClasses = {archiveClass<LayerShape>(), archiveClass<TZElementProperties>(),
                                 archiveClass<BrushData>(), archiveClass<TZImageProperties>()};

// Uses no random numbers, so each run archives the same 10 x 50 x 200 = 100,000 points and sizes
// can be compared between runs.
ArchiveArray makeLayers() {
    ArchiveArray layers;
    layers.isMutable = true;
    for (int l = 0; l < kLayers; ++l) {
        auto layer = std::make_shared<LayerShape>();
        layer->elementProperties = std::make_shared<TZElementProperties>();
        layer->elementProperties->effectID = float(6001 + l);
        layer->elementProperties->name = "Lens Flare " + std::to_string(l + 1);
        layer->elementProperties->lightPositionX = 12.5f * float(l);
        for (int s = 0; s < kStrokes; ++s) {
            // Spreads the strokes: stroke 3 of layer 2 starts at (9.75, -15).
            Point start(double(s) * 3.25, double(l) * -7.5);
            auto stroke = BrushData::initBrushProperties(start, 1.5f, s % 3, s % 2 == 0, 40, 0.8f);
            stroke->points.reserve(kPoints);
            // A widening elliptical spiral from the start point: p = 0 lies on it, p = 199 is at
            // 9.95 radians, about 1.6 turns.
            for (int p = 0; p < kPoints; ++p)
                stroke->points.emplace_back(start.x + std::cos(p * 0.05) * p * 1.37, start.y + std::sin(p * 0.05) * p * 0.91);
            layer->brushDataArray.push_back(stroke);
        }
        layers.items.emplace_back(layer);
    }
    return layers;
}

const ArchiveArray& layers() {
    static const ArchiveArray l = makeLayers();
    return l;
}
// Encoded once on first use. The decoding and reference benchmarks fetch it before their loops, so
// the encoding stays out of their times and they work on the same bytes.
const Bytes& layersArchive() {
    static const Bytes d = KeyedArchiver::archivedData(layers());
    return d;
}

void ArchiveLayers(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        Bytes d = KeyedArchiver::archivedData(layers());
        bytes = d.size();
        benchmark::DoNotOptimize(d.data());
    }
    state.counters["archive_bytes"] = double(bytes);
    // An item is one brush point, so the rate reads as points per second.
    state.SetItemsProcessed(state.iterations() * kLayers * kStrokes * kPoints);
}

void UnarchiveLayers(benchmark::State& state) {
    const Bytes& d = layersArchive();
    for (auto _ : state) {
        // A new unarchiver for each iteration, so no decoded object is carried over from the one
        // before.
        KeyedUnarchiver u(d, kClasses);
        auto v = u.decodeValue("root");
        auto a = v.array();
        // Checks only the number of layers, which is enough to report a failed decode as an error.
        if (!a || a->items.size() != size_t(kLayers)) state.SkipWithError("archive did not read back");
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations() * kLayers * kStrokes * kPoints);
}

// Times encoding and decoding together, on a default-constructed record made before the loop.
void ImagePropertiesRoundTrip(benchmark::State& state) {
    auto record = std::make_shared<TZImageProperties>();
    for (auto _ : state) {
        Bytes d = KeyedArchiver::archivedData(record);
        auto back = KeyedUnarchiver::unarchivedObjectOfClass<TZImageProperties>(d, kClasses);
        benchmark::DoNotOptimize(back.get());
    }
}

// Reference: the property-list codec alone on the same archive.
void PlistWriteReference(benchmark::State& state) {
    const Bytes& d = layersArchive();
    plist_t tree = nullptr;
    // Parsed once outside the loop, so that only the binary writing is timed.
    plist_from_bin(reinterpret_cast<const char*>(d.data()), uint32_t(d.size()), &tree);
    for (auto _ : state) {
        char* bin = nullptr;
        uint32_t len = 0;
        plist_to_bin(tree, &bin, &len);
        benchmark::DoNotOptimize(bin);
        // The library allocates the buffer, so it has to be released in each iteration.
        plist_to_bin_free(bin);
    }
    plist_free(tree);
}

void PlistReadReference(benchmark::State& state) {
    const Bytes& d = layersArchive();
    for (auto _ : state) {
        plist_t tree = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(d.data()), uint32_t(d.size()), &tree);
        benchmark::DoNotOptimize(tree);
        // Freeing the tree is part of the timed work, just as UnarchiveLayers destroys its decoded
        // values inside its loop.
        plist_free(tree);
    }
}

// RatioReporter looks results up by these names, and options that add a suffix to a name, such as
// UseRealTime, would make its ratio disappear. Both sides of a ratio also need the same unit,
// because GetAdjustedRealTime() returns the time in the benchmark's own unit.
BENCHMARK(ArchiveLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(PlistWriteReference)->Unit(benchmark::kMillisecond);
BENCHMARK(UnarchiveLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(PlistReadReference)->Unit(benchmark::kMillisecond);
BENCHMARK(ImagePropertiesRoundTrip)->Unit(benchmark::kMicrosecond);

// Console output plus the ratios against the reference runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keeps plain runs and leaves out aggregates such as mean and median; with repetitions the
        // last run of a name wins.
        for (auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Runs after the last benchmark, when the times of both sides are known. If a filter left out
    // the benchmarks that use the archive, layersArchive() builds it here for the size line.
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("ArchiveLayers", "PlistWriteReference");
        ratio("UnarchiveLayers", "PlistReadReference");
        std::printf("archive of %d layers x %d strokes x %d points: %zu bytes\n", kLayers, kStrokes, kPoints,
                    layersArchive().size());
    }

private:
    // Prints nothing when a filter excluded either side or the reference took no time; otherwise
    // 30 ms against 12 ms prints 2.50.
    void ratio(const std::string& a, const std::string& b) {
        if (times_.count(a) && times_.count(b) && times_[b] > 0)
            std::printf("%s / %s: %.2f\n", a.c_str(), b.c_str(), times_[a] / times_[b]);
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Passed in place of the default console reporter, which is why this program has its own
    // main().
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
