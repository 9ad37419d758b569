/*
 * Turns tasks, delays, timers and background jobs into GLib sources on one main context, so their
 * callbacks run on the thread that iterates it. Posts and delays share one attach path that hands
 * the task's heap copy to its source; a timer instead shares its state between the source and the
 * caller's handle. Background work runs on a pool thread and returns its completion as another
 * idle source. The hook run before tasks and timers is one process-wide value read without a lock,
 * so it should be set before another thread can run tasks.
 */
#include "platform/foundation/GLibRunLoop.h"

#include <glib.h>

#include <climits>
#include <cmath>

#include "platform/foundation/Log.h"

namespace foundation {

namespace {

// Rounds to the nearest millisecond: 0.25 gives 250 and 0.0004 gives 0. The clamp comes before the
// cast because converting a double outside the range of guint is undefined.
guint toMilliseconds(double seconds) {
    if (!(seconds > 0.0)) return 0;  // also NaN
    double ms = std::round(seconds * 1000.0);
    if (ms >= static_cast<double>(UINT_MAX)) return UINT_MAX;
    return static_cast<guint>(ms);
}

Task& beforeMainTask() {
    static Task hook;
    return hook;
}

gboolean runTaskOnce(gpointer data) {
    noteMainActivity();
    if (beforeMainTask()) beforeMainTask()();
    // An exception must not unwind through the C main loop.
    detail::runGuarded(*static_cast<Task*>(data), "main-queue task");
    return G_SOURCE_REMOVE;
}

void deleteTask(gpointer data) { delete static_cast<Task*>(data); }

void attachTask(GMainContext* context, GSource* source, Task task) {
    // Idle sources start at a lower priority than timeouts; setting both alike keeps timers from
    // starving posted tasks.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    // The source now owns the heap copy, and deleteTask frees it when the source is destroyed,
    // whether or not the task ran.
    g_source_set_callback(source, runTaskOnce, new Task(std::move(task)), deleteTask);
    g_source_attach(source, context);  // thread-safe; wakes the context
    g_source_unref(source);
}

// A timer's state that also holds its timeout source.
class GLibTimerState : public TimerState {
public:
    using TimerState::TimerState;
    ~GLibTimerState() override {
        if (source_) g_source_unref(source_);
    }
    // Takes a second reference so that the pointer stays valid after a one-shot timer has fired
    // and the context has dropped its source.
    void setSource(GSource* source) { source_ = g_source_ref(source); }

protected:
    void onCancel() override {
        // Destroying the source also releases the callback's shared pointer, which breaks the
        // cycle between state and source. Repeating it on a destroyed source is harmless.
        if (source_) g_source_destroy(source_);
    }

private:
    GSource* source_ = nullptr;
};

gboolean fireTimer(gpointer data) {
    // Keep the state alive while its callback runs, even if the callback
    // drops its own handle.
    std::shared_ptr<TimerState> state = *static_cast<std::shared_ptr<TimerState>*>(data);
    noteMainActivity();
    if (beforeMainTask()) beforeMainTask()();
    // Starts false so that a callback that throws ends its timer instead of repeating.
    bool again = false;
    detail::runGuarded([&] { again = state->fire(); }, "timer");
    return again ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void deleteTimerRef(gpointer data) { delete static_cast<std::shared_ptr<TimerState>*>(data); }

// Handed over by raw pointer and deleted by runBackgroundJob. Its own context reference lets the
// completion be attached even if the loop has released its own.
struct BackgroundJob {
    Task work;
    Task completion;
    GMainContext* context;  // referenced
};

void runBackgroundJob(gpointer data, gpointer /*poolData*/) {
    auto* job = static_cast<BackgroundJob*>(data);
    detail::runGuarded(job->work, "background work");
    if (job->completion) attachTask(job->context, g_idle_source_new(), std::move(job->completion));
    g_main_context_unref(job->context);
    delete job;
}

} // namespace

GLibRunLoop::GLibRunLoop(GMainContext* context)
    : context_(g_main_context_ref(context ? context : g_main_context_default())) {
    // Threads start only when work is pushed.
    GError* error = nullptr;
    pool_ = g_thread_pool_new(runBackgroundJob, nullptr, kBackgroundThreads, FALSE, &error);
    if (!pool_) {
        ORV_LOG("RunLoop: no background threads (%s); background work runs on the main queue",
                error ? error->message : "unknown error");
        if (error) g_error_free(error);
    }
}

GLibRunLoop::~GLibRunLoop() {
    if (pool_) g_thread_pool_free(pool_, FALSE, TRUE);
    g_main_context_unref(context_);
}

void GLibRunLoop::setBeforeMainTask(Task hook) { beforeMainTask() = std::move(hook); }

void GLibRunLoop::post(Task task) { attachTask(context_, g_idle_source_new(), std::move(task)); }

void GLibRunLoop::postAfter(double seconds, Task task) {
    attachTask(context_, g_timeout_source_new(toMilliseconds(seconds)), std::move(task));
}

TimerHandle GLibRunLoop::scheduleTimer(double seconds, bool repeats, Task fn) {
    // The negated comparison also catches NaN, which would otherwise become a delay of 0 and
    // repeat without pause.
    if (repeats && !(seconds >= kMinRepeatInterval)) seconds = kMinRepeatInterval;
    auto state = std::make_shared<GLibTimerState>(std::move(fn), seconds, repeats);
    GSource* source = g_timeout_source_new(toMilliseconds(seconds));
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, fireTimer, new std::shared_ptr<TimerState>(state), deleteTimerRef);
    // Must precede the attach: from then on another thread may fire the timer, and cancelling
    // needs the source.
    state->setSource(source);
    g_source_attach(source, context_);
    g_source_unref(source);
    return TimerHandle(std::move(state));
}

void GLibRunLoop::runInBackground(Task work, Task completion) {
    auto* job = new BackgroundJob{std::move(work), std::move(completion), g_main_context_ref(context_)};
    if (!pool_) {
        // Without threads the work still runs, later, on the main queue.
        post([job] { runBackgroundJob(job, nullptr); });
        return;
    }
    GError* error = nullptr;
    if (!g_thread_pool_push(pool_, job, &error)) {
        ORV_LOG("RunLoop: cannot queue background work (%s)", error ? error->message : "unknown error");
        if (error) g_error_free(error);
        post([job] { runBackgroundJob(job, nullptr); });
    }
}

// Microseconds to seconds on a clock that wall-time changes don't move; only differences between
// two readings are meaningful.
double GLibRunLoop::now() const { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

} // namespace foundation
