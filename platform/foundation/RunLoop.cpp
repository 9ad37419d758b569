/*
 * Holds the timer state that handles and loops share, the slot for the main loop, and a guard for
 * running tasks. A loop calls fire, whose result says whether to re-arm; destroying or reassigning
 * the handle cancels the timer. The main slot is guarded by a mutex, whereas most timer state is
 * plain and relies on staying on one thread.
 */
#include "platform/foundation/RunLoop.h"

#include <exception>
#include <mutex>

#include "platform/foundation/GLibRunLoop.h"
#include "platform/foundation/Log.h"

namespace foundation {

namespace {
std::atomic<uint64_t> g_mainActivity{0};
} // namespace

void noteMainActivity() { g_mainActivity.fetch_add(1, std::memory_order_relaxed); }
uint64_t mainActivityCount() { return g_mainActivity.load(std::memory_order_relaxed); }

void TimerState::cancel() {
    // The exchange lets onCancel run at most once, however often cancel is called.
    if (cancelled_.exchange(true)) return;
    // While the callback runs it must stay alive; the loop drops it after.
    if (!firing_) fn_ = nullptr;
    onCancel();
}

bool TimerState::fire() {
    if (!active() || !fn_) return false;
    firing_ = true;
    try {
        // The callback may destroy its own handle, so the calling loop must hold a reference to
        // this state during the call.
        fn_();
    } catch (...) {
        firing_ = false;
        if (!repeats_) finished_ = true;
        fn_ = nullptr;
        throw;
    }
    firing_ = false;
    if (!repeats_) finished_ = true;
    if (!active()) {
        fn_ = nullptr;
        return false;
    }
    return true;
}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

void TimerHandle::cancel() {
    if (state_) {
        // Emptying state_ first makes a nested cancel do nothing, and the local reference keeps
        // the state alive to the end.
        auto state = std::move(state_);
        state->cancel();
    }
}

namespace {

std::mutex& mainMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<RunLoop>& mainSlot() {
    static std::shared_ptr<RunLoop> slot;
    return slot;
}

} // namespace

RunLoop& RunLoop::main() {
    std::lock_guard<std::mutex> lock(mainMutex());
    auto& slot = mainSlot();
    // The constructor runs with the mutex held, so it must not call main or setMain.
    if (!slot) slot = std::make_shared<GLibRunLoop>();
    return *slot;
}

std::shared_ptr<RunLoop> RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
    std::lock_guard<std::mutex> lock(mainMutex());
    auto previous = std::move(mainSlot());
    mainSlot() = std::move(loop);
    return previous;
}

bool detail::runGuarded(const Task& task, const char* what) {
    // An empty task counts as success.
    if (!task) return true;
    try {
        task();
        return true;
    } catch (const std::exception& e) {
        ORV_LOG("RunLoop: %s failed: %s", what, e.what());
    } catch (...) {
        ORV_LOG("RunLoop: %s failed", what);
    }
    return false;
}

} // namespace foundation
