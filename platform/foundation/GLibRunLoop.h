#pragma once
// The run loop on a GLib main context (the default one unless given): posts
// are idle sources, delays and timers are timeout sources, all attached
// thread-safely; background work runs on a GLib thread pool. Whoever owns
// the context iterates it (the GTK application does for the program).
#include "platform/foundation/RunLoop.h"

typedef struct _GMainContext GMainContext;
typedef struct _GThreadPool GThreadPool;

namespace foundation {

class GLibRunLoop : public RunLoop {
public:
    static constexpr int kBackgroundThreads = 4;

    explicit GLibRunLoop(GMainContext* context = nullptr);
    // Waits for background work already queued; its completions are still
    // posted to the context.
    ~GLibRunLoop() override;
    GLibRunLoop(const GLibRunLoop&) = delete;
    GLibRunLoop& operator=(const GLibRunLoop&) = delete;

    GMainContext* context() const { return context_; }

    // Runs on the loop's thread before every posted task and timer callback
    // (the window makes its GL context current there); none when empty.
    static void setBeforeMainTask(Task hook);

    void post(Task task) override;
    void postAfter(double seconds, Task task) override;
    TimerHandle scheduleTimer(double seconds, bool repeats, Task fn) override;
    void runInBackground(Task work, Task completion) override;
    double now() const override;

private:
    GMainContext* context_;
    GThreadPool* pool_ = nullptr;
};

} // namespace foundation
