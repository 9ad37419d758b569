/*
 * Runs posted tasks, timers and background jobs when the caller asks, against a clock that moves
 * in advance() without real waiting. A finished job puts its completion in posted_, which
 * runPending() drains. mutex_ guards the queues, the clock and the job count, and is released
 * while a task, timer or job runs, so that these can post or schedule more.
 */
#include "platform/foundation/ManualRunLoop.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace foundation {

ManualRunLoop::ManualRunLoop(BackgroundMode mode) : mode_(mode) {}

ManualRunLoop::~ManualRunLoop() {
    // Joined without the lock, because a thread still running needs mutex_ in finishJob() before
    // it can end.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

void ManualRunLoop::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(task));
}

void ManualRunLoop::schedule(double due, std::shared_ptr<TimerState> timer) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The order number breaks ties, so timers due at the same time fire in the order they were
    // scheduled.
    timers_.push_back({due, nextOrder_++, std::move(timer)});
}

void ManualRunLoop::postAfter(double seconds, Task task) {
    if (!task) return;
    // Written as a negation so that NaN also becomes 0.
    if (!(seconds > 0.0)) seconds = 0.0;
    auto timer = std::make_shared<TimerState>(std::move(task), seconds, false);
    schedule(now() + seconds, std::move(timer));
}

TimerHandle ManualRunLoop::scheduleTimer(double seconds, bool repeats, Task fn) {
    if (!(seconds > 0.0)) seconds = 0.0;
    // With a zero interval a repeating timer would fall due again at the same instant and
    // advance() would never end.
    if (repeats && seconds < kMinRepeatInterval) seconds = kMinRepeatInterval;
    auto timer = std::make_shared<TimerState>(std::move(fn), seconds, repeats);
    schedule(now() + seconds, timer);
    return TimerHandle(std::move(timer));
}

void ManualRunLoop::runInBackground(Task work, Task completion) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ == BackgroundMode::Deferred) {
        deferredJobs_.push_back({std::move(work), std::move(completion)});
        return;
    }
    ++runningJobs_;
    threads_.emplace_back([this, job = Job{std::move(work), std::move(completion)}]() mutable {
        finishJob(job);
    });
}

void ManualRunLoop::finishJob(Job& job) {
    detail::runGuarded(job.work, "background work");
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued under the same lock that lowers the count, so once runBackground() sees zero, the
    // completions are already in posted_.
    if (job.completion) posted_.push_back(std::move(job.completion));
    if (mode_ == BackgroundMode::Threaded) {
        --runningJobs_;
        jobsDone_.notify_all();
    }
}

double ManualRunLoop::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

size_t ManualRunLoop::runPending() {
    size_t ran = 0;
    // The cap ends a run whose tasks keep posting new ones; what is left stays queued.
    while (ran < kMaxTasksPerRun) {
        Task task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (posted_.empty()) return ran;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
        ++ran;
    }
    ORV_LOG("ManualRunLoop: stopped after %zu tasks in one run", ran);
    return ran;
}

bool ManualRunLoop::popDueTimer(double until, Scheduled& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(timers_, [](const Scheduled& s) { return !s.timer->active(); });
    auto it = std::min_element(timers_.begin(), timers_.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    if (it == timers_.end() || it->due > until) return false;
    out = std::move(*it);
    timers_.erase(it);
    // A timer that is already overdue still fires, but does not turn the clock back.
    now_ = std::max(now_, out.due);
    return true;
}

size_t ManualRunLoop::advance(double seconds) {
    if (!(seconds > 0.0)) seconds = 0.0;
    size_t ran = runPending();
    // From time 0, advance(1.25) with a timer repeating every 0.5 fires at 0.5 and 1.0, leaves the
    // clock at 1.25 and the next firing at 1.5.
    double until = now() + seconds;
    Scheduled next;
    while (popDueTimer(until, next)) {
        bool again = next.timer->fire();
        ++ran;
        // Counted from the due time, not from now(), so repeats do not drift.
        if (again) schedule(next.due + next.timer->interval(), next.timer);
        next.timer.reset();
        ran += runPending();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = until;
    }
    return ran + runPending();
}

size_t ManualRunLoop::runBackground() {
    if (mode_ == BackgroundMode::Threaded) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Includes threads that have finished since the last call but are not yet joined.
        size_t started = threads_.size();
        jobsDone_.wait(lock, [this] { return runningJobs_ == 0; });
        std::vector<std::thread> threads;
        threads.swap(threads_);
        lock.unlock();
        for (auto& t : threads) t.join();
        return started;
    }
    size_t ran = 0;
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (deferredJobs_.empty()) return ran;
            job = std::move(deferredJobs_.front());
            deferredJobs_.pop_front();
        }
        // Runs on the caller's thread without the lock, so a job may queue another, which this
        // loop then picks up.
        finishJob(job);
        ++ran;
    }
}

size_t ManualRunLoop::runUntilIdle() {
    size_t total = 0;
    // A completion may start more background work, so rounds repeat until one runs nothing. Timers
    // are not fired here.
    for (size_t round = 0; round < kMaxTasksPerRun; ++round) {
        size_t ran = runBackground() + runPending();
        if (ran == 0) return total;
        total += ran;
    }
    return total;
}

size_t ManualRunLoop::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return posted_.size();
}

size_t ManualRunLoop::timerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Inactive timers stay in the list until popDueTimer() erases them, so they are skipped here.
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Scheduled& s) { return s.timer->active(); }));
}

size_t ManualRunLoop::backgroundCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deferredJobs_.size() + runningJobs_;
}

} // namespace foundation
