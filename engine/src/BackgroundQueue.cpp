/*
 * Runs posted work in order on one worker thread and hands the results back to the thread that
 * calls deliverFinished() or finishAll(), where each `then` runs. mutex_ guards both lists and the
 * two flags, and changed_ wakes the worker as well as finishAll().
 */
#include "engine/BackgroundQueue.hpp"

#include <utility>

namespace engine {

// The thread may run at once, so the members it uses must be initialised before worker_.
BackgroundQueue::BackgroundQueue() : worker_([this] { runWorker(); }) {}

// Drops waiting jobs but waits for the one in progress; no further `then` is called.
BackgroundQueue::~BackgroundQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    worker_.join();
}

void BackgroundQueue::post(std::function<void()> work, std::function<void()> then) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(work), std::move(then)});
    }
    changed_.notify_all();
}

std::size_t BackgroundQueue::deliverFinished() {
    std::deque<Job> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    // Outside the lock: a `then` may post again.
    for (Job& job : done) job.then();
    return done.size();
}

// Jobs posted by a `then` during the delivery are not waited for.
void BackgroundQueue::finishAll() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.empty() && !busy_; });
    }
    deliverFinished();
}

std::size_t BackgroundQueue::outstanding() const {
    std::lock_guard lock(mutex_);
    // A running job is in neither list, so the flag adds it.
    return waiting_.size() + finished_.size() + (busy_ ? 1 : 0);
}

void BackgroundQueue::runWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        // Released during the work, so that others can post and collect meanwhile.
        lock.unlock();
        job.work();
        lock.lock();
        busy_ = false;
        finished_.push_back(std::move(job));
        changed_.notify_all();
    }
}

}  // namespace engine
