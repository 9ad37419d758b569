// Worker pool: results and exceptions come back through the futures, and
// jobs still queued when the pool goes away run before it is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/foundation/WorkerPool.h"

using foundation::WorkerPool;

TEST(WorkerPool, ResultsAndErrorsComeBackThroughTheFutures) {
    WorkerPool pool(3);
    EXPECT_EQ(pool.threadCount(), 3u);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::future<int>> squares;
    for (int i = 0; i < 50; ++i) squares.push_back(pool.submit([i] { return i * i; }));
    auto where = pool.submit([] { return std::this_thread::get_id(); });
    auto fails = pool.submit([]() -> int { throw std::runtime_error("bad input"); });
    for (int i = 0; i < 50; ++i) EXPECT_EQ(squares[i].get(), i * i);
    EXPECT_NE(where.get(), caller);
    EXPECT_THROW(fails.get(), std::runtime_error);
    EXPECT_GE(WorkerPool::shared().threadCount(), 1u);
}

TEST(WorkerPool, QueuedJobsRunBeforeThePoolIsGone) {
    std::atomic<int> ran{0};
    std::vector<std::future<void>> done;
    {
        WorkerPool pool(1);
        for (int i = 0; i < 20; ++i) done.push_back(pool.submit([&ran] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ran;
        }));
    }
    EXPECT_EQ(ran.load(), 20);
    for (auto& f : done) EXPECT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

// forEach runs every part exactly once, also when every worker is busy (the
// caller takes the parts) and when called from a job of the same pool.
TEST(WorkerPool, ForEachRunsEveryPartOnceWithoutWaitingOnTheQueue) {
    WorkerPool pool(2);
    auto count = [&pool](size_t n) {
        std::vector<std::atomic<int>> hits(n);
        pool.forEach(n, [&hits](size_t i) { ++hits[i]; });
        for (size_t i = 0; i < n; ++i)
            if (hits[i] != 1) return false;
        return true;
    };
    EXPECT_TRUE(count(0));
    EXPECT_TRUE(count(1));
    EXPECT_TRUE(count(1000));

    // Both workers held until the caller's forEach has returned.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto blocker = [released] { released.wait(); };
    auto a = pool.submit(blocker), b = pool.submit(blocker);
    EXPECT_TRUE(count(64));
    release.set_value();
    a.get();
    b.get();

    // From inside a job: the job's own forEach completes.
    auto nested = pool.submit([&count] { return count(256); });
    auto other = pool.submit([&count] { return count(256); });
    EXPECT_TRUE(nested.get());
    EXPECT_TRUE(other.get());
}
