// Touch dispatch: 10,000 touches (began, one move, ended) through 50
// delegates, 40 one-touch ones that claim touches in their own strip of the
// screen (half of them swallowing) and 10 all-at-once ones, beside a
// reference loop that calls the same 50 delegates directly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/TouchDispatcher.h"

using namespace engine;

namespace {

constexpr int kTouches = 10000;
constexpr int kTargeted = 40;
constexpr int kStandard = 10;

// Claims a touch by returning true from touchBegan(). The range is half-open: with x0 = 70 and x1
// = 75, x = 74 is claimed and 75 is not.
struct Strip : TargetedTouchDelegate {
    double x0, x1;
    long calls = 0;
    Strip(double a, double b) : x0(a), x1(b) {}
    bool touchBegan(Touch& t) override {
        ++calls;
        double x = t.locationInView().x;
        return x >= x0 && x < x1;
    }
    void touchMoved(Touch&) override { ++calls; }
    void touchEnded(Touch&) override { ++calls; }
};

// Counts touches, not callbacks; with the one-touch sets used here each callback adds 1.
struct Canvas : StandardTouchDelegate {
    long calls = 0;
    void touchesBegan(const TouchSet& s) override { calls += long(s.size()); }
    void touchesMoved(const TouchSet& s) override { calls += long(s.size()); }
    void touchesEnded(const TouchSet& s) override { calls += long(s.size()); }
};

struct Setup {
    std::vector<std::shared_ptr<Strip>> strips;
    std::vector<std::shared_ptr<Canvas>> canvases;
    std::vector<TouchPtr> touches;
    Setup() {
        // Strips are 5 wide and start every 10, so they never overlap and at most one claims a
        // touch. The gaps leave some touches unclaimed.
        for (int i = 0; i < kTargeted; ++i) strips.push_back(std::make_shared<Strip>(i * 10.0, i * 10.0 + 5.0));
        for (int i = 0; i < kStandard; ++i) canvases.push_back(std::make_shared<Canvas>());
        // Steps of 37 and 53 scatter the points instead of sweeping the screen: x runs 0, 37, 74,
        // so the first touch falls in strip 0, the second in a gap and the third in strip 7.
        for (int i = 0; i < kTouches; ++i)
            touches.push_back(std::make_shared<Touch>(i, Point((i * 37) % 400, (i * 53) % 600)));
    }
};

void BM_Dispatch(benchmark::State& state) {
    // Starts without delegates from an earlier run. The dispatcher reference must be taken after
    // the reset, as it belongs to the new director.
    Director::resetSharedDirector();
    TouchDispatcher& d = Director::sharedDirector().touchDispatcher();
    Setup s;
    // The second argument cycles through 0 to 6 here and 0 to 2 for the canvases, so registration
    // order and that value differ. Even-numbered strips swallow.
    for (int i = 0; i < kTargeted; ++i) d.addTargetedDelegate(s.strips[size_t(i)], i % 7, i % 2 == 0);
    for (int i = 0; i < kStandard; ++i) d.addStandardDelegate(s.canvases[size_t(i)], i % 3);
    // One set is reused for all touches; only its single element is replaced.
    TouchSet one(1);
    for (auto _ : state) {
        for (const auto& t : s.touches) {
            one[0] = t;
            d.touchesBegan(one);
            // Moved between the two calls, so touchesMoved() gets a touch whose location has
            // really changed.
            t->moveTo(t->locationInView() + Point(1, 1));
            d.touchesMoved(one);
            d.touchesEnded(one);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTouches);
    // Rate plus invert gives seconds per touch: 10 iterations in 0.05 s are 2,000,000 touches a
    // second, reported as 500 ns.
    state.counters["per_touch"] =
        benchmark::Counter(double(state.iterations()) * kTouches, benchmark::Counter::kIsRate |
                                                                      benchmark::Counter::kInvert);
    // The shared director outlives this function, so the delegates are unregistered before Setup
    // goes.
    d.removeAllDelegates();
}

// The floor: every delegate called directly for every phase, no claims kept.
void BM_DirectCalls(benchmark::State& state) {
    Setup s;
    TouchSet one(1);
    for (auto _ : state) {
        for (const auto& t : s.touches) {
            one[0] = t;
            for (auto& st : s.strips)
                if (st->touchBegan(*t)) {
                    st->touchMoved(*t);
                    st->touchEnded(*t);
                }
            for (auto& c : s.canvases) {
                c->touchesBegan(one);
                c->touchesMoved(one);
                c->touchesEnded(one);
            }
        }
        // Makes a counter observable, so the compiler cannot drop the work behind it.
        benchmark::DoNotOptimize(s.strips.front()->calls);
    }
    state.SetItemsProcessed(state.iterations() * kTouches);
    state.counters["per_touch"] =
        benchmark::Counter(double(state.iterations()) * kTouches, benchmark::Counter::kIsRate |
                                                                      benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Dispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize() has removed the flags it knows; anything left over ends the run with exit code
    // 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("%d touches (began, moved, ended) through %d targeted and %d standard delegates\n", kTouches,
                kTargeted, kStandard);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
