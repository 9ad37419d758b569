#pragma once
// The main run loop: a queue of tasks run one at a time on the main thread,
// delayed tasks, one-shot and repeating timers, and background work whose
// completion comes back to the main queue.
//
// post, postAfter and runInBackground may be called from any thread. Timers
// are scheduled, fired and cancelled on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace foundation {

using Task = std::function<void()>;

// The state a timer's handle shares with the loop that fires it.
class TimerState {
public:
    TimerState(Task fn, double interval, bool repeats)
        : fn_(std::move(fn)), interval_(interval), repeats_(repeats) {}
    virtual ~TimerState() = default;
    TimerState(const TimerState&) = delete;
    TimerState& operator=(const TimerState&) = delete;

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    bool cancelled() const { return cancelled_.load(); }
    bool finished() const { return finished_; }
    bool active() const { return !cancelled() && !finished_; }

    // Stops the timer; safe from inside its own callback.
    void cancel();
    // Runs the callback once (loops call this); a one-shot timer is finished
    // after it. Returns true when the timer should fire again.
    bool fire();

protected:
    // Lets a loop drop its own record of the timer at once.
    virtual void onCancel() {}

private:
    Task fn_;
    double interval_;
    bool repeats_;
    bool firing_ = false;
    bool finished_ = false;
    std::atomic<bool> cancelled_{false};
};

// Owns a scheduled timer: destroying or resetting the handle cancels it.
class [[nodiscard]] TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
    ~TimerHandle() { cancel(); }
    TimerHandle(TimerHandle&& other) noexcept : state_(std::move(other.state_)) {}
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    void cancel();
    // Scheduled and not cancelled; a one-shot timer stops being active once it fired.
    bool isActive() const { return state_ && state_->active(); }

private:
    std::shared_ptr<TimerState> state_;
};

class RunLoop {
public:
    virtual ~RunLoop() = default;

    // The loop the program runs on. Until one is installed, a loop on the
    // default GLib main context is made on first use.
    static RunLoop& main();
    // Installs `loop` as the main loop (none: back to the default) and
    // returns the previous one. Nothing may still use the previous loop
    // through a reference taken from main().
    static std::shared_ptr<RunLoop> setMain(std::shared_ptr<RunLoop> loop);

    // Runs `task` on the main queue after the tasks posted before it.
    virtual void post(Task task) = 0;
    // Runs `task` on the main queue once `seconds` have passed.
    virtual void postAfter(double seconds, Task task) = 0;
    // Calls `fn` after `seconds`, and then every `seconds` when `repeats`.
    virtual TimerHandle scheduleTimer(double seconds, bool repeats, Task fn) = 0;
    // Runs `work` on a background thread, then posts `completion` (may be
    // empty) to the main queue.
    virtual void runInBackground(Task work, Task completion) = 0;
    // Seconds on the loop's monotonic clock.
    virtual double now() const = 0;

    // Background work that produces a value handed to `done` on the main queue.
    template <class Work, class Done>
    void computeInBackground(Work work, Done done) {
        using Result = std::invoke_result_t<Work&>;
        auto result = std::make_shared<std::optional<Result>>();
        runInBackground([result, work = std::move(work)]() mutable { result->emplace(work()); },
                        [result, done = std::move(done)]() mutable {
                            if (*result) done(std::move(**result));
                        });
    }

protected:
    // Shortest period of a repeating timer.
    static constexpr double kMinRepeatInterval = 0.001;
};

// Counts what ran on the main thread besides the frames: posted tasks and
// timers (the loop notes them), input and the desktop's answers (their
// handlers note them). A window whose picture stands still draws again once
// the count moves.
void noteMainActivity();
uint64_t mainActivityCount();

namespace detail {
// Runs a task (if any), turning an escaping exception into a diagnostic line
// naming `what`; false when it threw.
bool runGuarded(const Task& task, const char* what);
} // namespace detail

} // namespace foundation
