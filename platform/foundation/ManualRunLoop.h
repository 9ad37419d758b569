#pragma once
// A run loop driven by hand, with a fake clock, for deterministic tests.
// Nothing runs until the test says so:
//   runPending()    runs the posted tasks (and what they post meanwhile);
//   advance(s)      moves the clock by s seconds, firing due timers and
//                   delayed tasks in time order (ties in the order they were
//                   armed; a repeating timer re-arms each time it fires),
//                   with the posted tasks run before each and at the end;
//   runBackground() runs queued background work (deferred mode) or waits for
//                   it (threaded mode); completions are then posted.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace foundation {

class ManualRunLoop : public RunLoop {
public:
    enum class BackgroundMode {
        Deferred,  // work waits for runBackground() and runs on its caller's thread
        Threaded,  // work runs at once on a thread of its own
    };
    // A runaway chain of posts stops after this many tasks in one call.
    static constexpr size_t kMaxTasksPerRun = 100000;

    explicit ManualRunLoop(BackgroundMode mode = BackgroundMode::Deferred);
    // Waits for threaded background work; pending tasks are dropped.
    ~ManualRunLoop() override;

    void post(Task task) override;
    void postAfter(double seconds, Task task) override;
    TimerHandle scheduleTimer(double seconds, bool repeats, Task fn) override;
    void runInBackground(Task work, Task completion) override;
    double now() const override;

    // Each returns how many tasks, timer firings or jobs it ran.
    size_t runPending();
    size_t advance(double seconds);
    size_t runBackground();
    // Background work and posted tasks until none is left; the clock stays.
    size_t runUntilIdle();

    size_t pendingCount() const;     // posted tasks waiting
    size_t timerCount() const;       // timers and delayed tasks still due
    size_t backgroundCount() const;  // background jobs not yet finished

private:
    struct Scheduled {
        double due;
        uint64_t order;
        std::shared_ptr<TimerState> timer;
    };
    struct Job {
        Task work;
        Task completion;
    };

    void schedule(double due, std::shared_ptr<TimerState> timer);
    bool popDueTimer(double until, Scheduled& out);
    void finishJob(Job& job);

    const BackgroundMode mode_;
    mutable std::mutex mutex_;
    std::condition_variable jobsDone_;
    double now_ = 0.0;
    uint64_t nextOrder_ = 0;
    std::deque<Task> posted_;
    std::vector<Scheduled> timers_;
    std::deque<Job> deferredJobs_;
    size_t runningJobs_ = 0;
    std::vector<std::thread> threads_;
};

} // namespace foundation
