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
