/*
 * Checks the order in which two run loops run posts, delays, timers and background work. The
 * manual loop keeps a clock of its own, so its tests move time by hand and compare a log of
 * labels, many stamped with that clock. The GLib loop sits on a private main context that each
 * test iterates itself until flags set by the callbacks show that the work is finished. In both,
 * background work hands its completion back to the loop, which runs it on the thread that drives
 * the loop.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/GLibRunLoop.h"
#include "platform/foundation/ManualRunLoop.h"
#include "tests/support/ManualRunLoopScope.h"

using foundation::GLibRunLoop;
using foundation::ManualRunLoop;
using foundation::RunLoop;
using foundation::TimerHandle;

namespace {

std::string at(const std::string& what, double t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s@%.1f", what.c_str(), t);
    return buffer;
}

} // namespace

TEST(ManualRunLoop, TimelineOfPostsDelaysAndTimers) {
    testsupport::ManualRunLoopScope scope;
    ManualRunLoop& loop = scope.loop();
    ASSERT_EQ(&RunLoop::main(), &loop);
    std::vector<std::string> log;

    RunLoop::main().post([&] {
        log.push_back("post");
        RunLoop::main().post([&] { log.push_back("nested"); });
    });
    RunLoop::main().postAfter(0.5, [&] { log.push_back(at("after", loop.now())); });

    int ticks = 0;
    // Declared before it is assigned, so that the callback can capture the variable by reference
    // and reset it on the third tick.
    TimerHandle repeating;
    repeating = loop.scheduleTimer(0.2, true, [&] {
        ++ticks;
        log.push_back(at("tick", loop.now()));
        // Dropping its own handle from inside the callback stops the timer.
        if (ticks == 3) repeating = TimerHandle();
    });
    // Due at 0.4 like the repeating timer's second tick, but armed before it
    // was re-armed at 0.2: both fire first, in the order they were scheduled.
    TimerHandle once = loop.scheduleTimer(0.4, false, [&] { log.push_back(at("once", loop.now())); });
    loop.postAfter(0.4, [&] { log.push_back(at("tie", loop.now())); });
    {
        // The handle dies at the end of this block and takes its timer with it, so "dropped" must
        // be missing from the log although the clock later passes 0.1.
        TimerHandle dropped = loop.scheduleTimer(0.1, false, [&] { log.push_back("dropped"); });
    }

    EXPECT_TRUE(log.empty());
    // Two, because the post made while the queue is being drained runs in the same call. The delay
    // and the timers stay pending, since the clock has not moved.
    EXPECT_EQ(loop.runPending(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"post", "nested"}));
    log.clear();

    // One call steps through each due time in turn, and callbacks see now() at their own due time,
    // not at 1.0. The third tick drops the handle at 0.6, so there is none at 0.8 or 1.0.
    loop.advance(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@0.2", "once@0.4", "tie@0.4", "tick@0.4", "after@0.5",
                                             "tick@0.6"}));
    EXPECT_DOUBLE_EQ(loop.now(), 1.0);
    EXPECT_FALSE(repeating.isActive());
    // A one-shot timer turns inactive by firing, even while its handle is still held.
    EXPECT_FALSE(once.isActive());
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(ManualRunLoop, CancelledRepeatingTimerAndPostsFromTimers) {
    ManualRunLoop loop;
    std::vector<std::string> log;
    TimerHandle timer = loop.scheduleTimer(1.0, true, [&] {
        log.push_back(at("tick", loop.now()));
        loop.post([&] { log.push_back(at("posted", loop.now())); });
    });
    loop.advance(2.5);
    // Posts made by a timer run before the next timer fires.
    EXPECT_EQ(log, (std::vector<std::string>{"tick@1.0", "posted@1.0", "tick@2.0", "posted@2.0"}));
    // The advance to 2.5 covers the firings at 1.0 and 2.0; the next, at 3.0, is still pending.
    EXPECT_TRUE(timer.isActive());
    timer.cancel();
    // Moves the clock from 2.5 to 7.5, past the firings due from 3.0 on, so a timer that outlived
    // cancel() would add entries.
    loop.advance(5.0);
    EXPECT_EQ(log.size(), 4u);
}

TEST(ManualRunLoop, DeferredBackgroundWorkPostsItsResultBack) {
    ManualRunLoop loop;
    std::vector<std::string> log;
    loop.runInBackground([&] { log.push_back("work"); }, [&] { log.push_back("done"); });
    loop.computeInBackground([] { return 42; }, [&](int v) { log.push_back("result " + std::to_string(v)); });
    EXPECT_EQ(loop.backgroundCount(), 2u);
    // Draining the main queue does not start background work in this mode; it waits for
    // runBackground().
    loop.runPending();
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(loop.runBackground(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"work"}));  // completions wait for the main queue
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"work", "done", "result 42"}));
}

TEST(ManualRunLoop, ThreadedBackgroundWorkRunsOffTheMainThread) {
    ManualRunLoop loop(ManualRunLoop::BackgroundMode::Threaded);
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workThread, completionThread;
    std::string result;
    loop.computeInBackground(
        [&] {
            workThread = std::this_thread::get_id();
            return std::string("decoded");
        },
        [&](std::string v) {
            completionThread = std::this_thread::get_id();
            result = std::move(v);
        });
    loop.runBackground();
    EXPECT_NE(workThread, mainThread);
    // The work has run by now, but its value waits in the main queue until the loop is run on this
    // thread.
    EXPECT_TRUE(result.empty());
    loop.runUntilIdle();
    EXPECT_EQ(result, "decoded");
    EXPECT_EQ(completionThread, mainThread);
}

// The GLib loop on a private context, iterated here as the host would.
TEST(GLibRunLoop, PostsTimersAndBackgroundWorkRunOnTheContext) {
    GMainContext* context = g_main_context_new();
    {
        // The inner block destroys the handles and the loop before the context they use is
        // released.
        GLibRunLoop loop(context);
        bool posted = false, fromThread = false, delayed = false, completed = false, cancelledFired = false;
        bool stuck = false;
        int ticks = 0;
        std::atomic<bool> worked{false};

        loop.post([&] { posted = true; });
        EXPECT_FALSE(posted);  // never run inline
        std::thread poster([&] { loop.post([&] { fromThread = true; }); });
        poster.join();
        loop.postAfter(0.01, [&] { delayed = true; });
        // With a delay of zero this timer would be due at once, so only the cancel keeps it from
        // firing.
        TimerHandle cancelled = loop.scheduleTimer(0.0, false, [&] { cancelledFired = true; });
        cancelled.cancel();
        TimerHandle repeating;
        repeating = loop.scheduleTimer(0.002, true, [&] {
            if (++ticks == 3) repeating.cancel();
        });
        loop.runInBackground([&] { worked = true; }, [&] { completed = worked.load(); });
        // Guards the test against hanging; not a timing check.
        TimerHandle guard = loop.scheduleTimer(20.0, false, [&] { stuck = true; });

        // A TRUE iteration sleeps until something is ready. If an expected callback never came,
        // the guard timer would wake it and end the loop through stuck.
        while (!stuck && !(posted && fromThread && delayed && completed && ticks == 3 && !repeating.isActive()))
            g_main_context_iteration(context, TRUE);
        EXPECT_FALSE(stuck);
        EXPECT_TRUE(posted && fromThread && delayed && completed);
        EXPECT_EQ(ticks, 3);
        EXPECT_FALSE(cancelledFired);
        // Let any stray tick run: the cancelled timer stays at three.
        while (g_main_context_iteration(context, FALSE)) {
        }
        EXPECT_EQ(ticks, 3);
    }
    g_main_context_unref(context);
}

// The window's hook runs on the loop's thread before each task and each
// timer firing, never for background work.
TEST(GLibRunLoop, HookRunsBeforeEveryMainTaskAndTimer) {
    GMainContext* context = g_main_context_new();
    {
        GLibRunLoop loop(context);
        std::vector<std::string> order;
        const std::thread::id mainThread = std::this_thread::get_id();
        bool hookOffMain = false;
        // The hook is set on the class, not on this loop, and captures locals by reference, so it
        // has to be cleared before they go out of scope.
        GLibRunLoop::setBeforeMainTask([&] {
            if (std::this_thread::get_id() != mainThread) hookOffMain = true;
            order.push_back("hook");
        });
        bool done = false, stuck = false;
        const uint64_t activityBefore = foundation::mainActivityCount();
        loop.post([&] { order.push_back("post"); });
        TimerHandle once = loop.scheduleTimer(0.001, false, [&] { order.push_back("timer"); });
        loop.runInBackground([] {}, [&] {
            order.push_back("completion");
            done = true;
        });
        TimerHandle guard = loop.scheduleTimer(20.0, false, [&] { stuck = true; });
        while (!stuck && !(done && order.size() >= 6)) g_main_context_iteration(context, TRUE);
        GLibRunLoop::setBeforeMainTask({});
        EXPECT_FALSE(stuck);
        EXPECT_FALSE(hookOffMain);
        ASSERT_EQ(order.size(), 6u);
        // Three callbacks give six entries: hooks at 0, 2 and 4, the callbacks at 1, 3 and 5.
        // Which callback comes first is left open.
        for (size_t i = 0; i < order.size(); i += 2) {
            EXPECT_EQ(order[i], "hook");
            EXPECT_NE(order[i + 1], "hook");
        }
        // Each task, timer and completion counts as main-thread activity.
        EXPECT_GE(foundation::mainActivityCount() - activityBefore, 3u);
    }
    g_main_context_unref(context);
}
