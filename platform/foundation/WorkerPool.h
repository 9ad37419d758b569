#pragma once
// A few worker threads for pure computation (decoding, resampling) that the
// main thread waits for. Jobs must not touch the scene, GL or the run loop;
// their results come back through the returned future.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace foundation {

class WorkerPool {
public:
    // The process-wide pool (up to 8 threads, one fewer than the cores),
    // alive until the process ends.
    static WorkerPool& shared();

    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }

    // Runs `job` on a worker; an exception it throws comes out of the
    // future's get(). Jobs start in the order given.
    template <class F>
    auto submit(F job) -> std::future<std::invoke_result_t<F>> {
        using R = std::invoke_result_t<F>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
        std::future<R> result = task->get_future();
        post([task] { (*task)(); });
        return result;
    }

    // Runs part(i) for every i in [0, count), on the calling thread and on
    // idle workers, and returns when all parts are done. The caller takes
    // every part no worker has started, so this never waits on the queue
    // (it may be called from a job). `part` must not throw.
    void forEach(size_t count, const std::function<void(size_t)>& part);

private:
    void post(std::function<void()> job);
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace foundation
