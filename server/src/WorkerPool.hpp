#pragma once
// A fixed set of threads that run queued jobs in arrival order. The HTTP layer hands every
// complete request to it, so that work that blocks (a database commit, a password hash)
// never holds up the threads that move bytes on the sockets.
//
// The queue has no bound of its own: a connection has at most one request in work at a
// time, so the queue never holds more jobs than there are open connections.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace caucora::server {

class WorkerPool {
public:
    explicit WorkerPool(int threads);
    // Runs the jobs still queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);
    // Same as the destructor; later posts are dropped.
    void stop();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace caucora::server
