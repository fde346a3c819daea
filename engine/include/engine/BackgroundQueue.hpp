#pragma once
// One worker thread that runs jobs in the order posted, for slow work that must not hold up
// a frame (decoding and re-saving a downloaded picture). Each job has a `work` part, run on
// the worker, and a `then` part, run on the main thread by `deliverFinished`, in the order
// the jobs were posted.
//
// Rules:
//  - `post`, `deliverFinished`, `finishAll` and the destructor are called on the main thread;
//    `work` runs on the worker and must touch nothing the main thread uses unguarded.
//  - The destructor waits for the job in progress, then drops the jobs not yet run and every
//    `then` not yet delivered: an owner being destroyed is told nothing.
//
//   BackgroundQueue queue;
//   queue.post([bytes] { decode(bytes); }, [this] { show(); });
//   ... each frame: queue.deliverFinished();

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class BackgroundQueue {
public:
    BackgroundQueue();
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    void post(std::function<void()> work, std::function<void()> then);
    // Runs the `then` of every job whose work is done, oldest first; returns how many.
    std::size_t deliverFinished();
    // Waits until every posted job's work is done, then delivers them all.
    void finishAll();
    // Jobs posted whose `then` has not run yet.
    std::size_t outstanding() const;

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> then;
    };
    void runWorker();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;   // guarded by mutex_; not yet started
    std::deque<Job> finished_;  // guarded by mutex_; work done, `then` not yet run
    bool busy_ = false;         // guarded by mutex_; the worker is inside a `work`
    bool stopping_ = false;     // guarded by mutex_
    std::thread worker_;        // last: started once the state above exists
};

}  // namespace engine
