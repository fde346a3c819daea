/*
 * Worker threads loop in run(), each taking the oldest job under mutex_ and calling it with the
 * lock released. post() and stop() change the queue and the stop flag under that same lock, then
 * signal wake_.
 */
#include "WorkerPool.hpp"

#include <algorithm>

namespace caucora::server {

WorkerPool::WorkerPool(int threads) {
    // Zero or a negative count still starts one thread, so posted jobs get run.
    const int count = std::max(1, threads);
    threads_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) {
        // A second stop(), such as the destructor's after an explicit call, finds the threads
        // already joined and skips them.
        if (t.joinable()) t.join();
    }
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace caucora::server
