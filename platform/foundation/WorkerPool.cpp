#include "platform/foundation/WorkerPool.h"

#include <algorithm>
#include <atomic>

namespace foundation {

WorkerPool& WorkerPool::shared() {
    // Never destroyed: a job still running at exit must not meet a pool, or
    // other statics, already gone.
    static WorkerPool* pool = new WorkerPool(std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1);
    return *pool;
}

WorkerPool::WorkerPool(unsigned threads) {
    threads = std::max(threads, 1u);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::forEach(size_t count, const std::function<void(size_t)>& part) {
    if (count == 0) return;
    struct Parts {
        std::atomic<size_t> next{0};
        size_t done = 0;  // under mutex
        std::mutex mutex;
        std::condition_variable finished;
    };
    auto parts = std::make_shared<Parts>();
    // A helper that starts after the last part was taken finds nothing to do
    // and never touches `part`.
    auto take = [parts, count, &part] {
        size_t ran = 0;
        for (size_t i; (i = parts->next.fetch_add(1)) < count; ++ran) part(i);
        if (ran == 0) return;
        std::lock_guard<std::mutex> lock(parts->mutex);
        parts->done += ran;
        if (parts->done == count) parts->finished.notify_all();
    };
    const size_t helpers = std::min<size_t>(threads_.size(), count - 1);
    for (size_t h = 0; h < helpers; ++h) post(take);
    take();
    std::unique_lock<std::mutex> lock(parts->mutex);
    parts->finished.wait(lock, [&] { return parts->done == count; });
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Queued jobs still run on shutdown, so that no future is left without a value.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace foundation
