#include "WriteQueue.hpp"

#include <pthread.h>

#include <chrono>
#include <filesystem>

namespace caucora::server {

int WriteQueue::onCommit(void* self, sqlite3*, const char*, int logPages) {
    auto* db = static_cast<WriteQueue*>(self);
    if (logPages >= db->limits_.checkpointPages) {
        {
            std::lock_guard<std::mutex> lock(db->checkpointMutex_);
            db->checkpointDue_ = true;
        }
        db->checkpointWake_.notify_all();
    }
    return SQLITE_OK;
}

int WriteQueue::onBusy(void* wait, int tries) {
    auto& w = *static_cast<BusyWait*>(wait);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) w.since = now;
    if (now - w.since >= w.limit) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

WriteQueue::WriteQueue(const std::string& path, WalLimits limits) : path_(path), limits_(limits) {
    writer_ = std::make_unique<SqliteConnection>(path_);
    sqlite3_busy_handler(writer_->handle(), &WriteQueue::onBusy, &writerWait_);
    writer_->execute(("PRAGMA journal_size_limit=" + std::to_string(limits_.journalSizeLimit)).c_str());
    // Replaces SQLite's own checkpoint after commits, which would run on the committing thread.
    sqlite3_wal_hook(writer_->handle(), &WriteQueue::onCommit, this);
    checkpointer_ = std::thread([this] { checkpointLoop(); });
    wakerThread_ = std::thread([this] { wakerLoop(); });
    writerThread_ = std::thread([this] { writerLoop(); });
}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        writerStopping_ = true;
    }
    queueFilled_.notify_one();
    writerThread_.join();
    {
        std::lock_guard<std::mutex> lock(committedMutex_);
        wakerStopping_ = true;
    }
    committedFilled_.notify_one();
    wakerThread_.join();
    {
        std::lock_guard<std::mutex> lock(checkpointMutex_);
        checkpointStopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
}

void WriteQueue::checkpointLoop() {
    pthread_setname_np(pthread_self(), "db-checkpoint");
    SqliteConnection connection(path_);
    // The busy wait bounds how long a truncate waits for the writer and the readers.
    BusyWait wait{limits_.truncateWait};
    sqlite3_busy_handler(connection.handle(), &WriteQueue::onBusy, &wait);
    const std::filesystem::path log = path_ + "-wal";
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    while (!checkpointStopping_) {
        checkpointWake_.wait_for(lock, std::chrono::seconds(1), [this] { return checkpointStopping_ || checkpointDue_; });
        checkpointDue_ = false;
        lock.unlock();
        // Passive: copies what it can without waiting for readers or writers.
        sqlite3_wal_checkpoint_v2(connection.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        std::error_code ignored;
        const auto size = std::filesystem::file_size(log, ignored);
        if (!ignored && static_cast<std::int64_t>(size) > limits_.truncateBytes) {
            // Restarts the log from its start once the readers let go, and cuts the file back
            // to journalSizeLimit; the pages that stay are written over in place, which costs
            // the writer much less than growing a file cut to nothing. Fails with SQLITE_BUSY
            // when a reader still pins the log; the next round tries again.
            sqlite3_wal_checkpoint_v2(connection.handle(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        lock.lock();
    }
}

void WriteQueue::run(std::function<void(Connection&)> task) {
    Job job;
    job.task = std::move(task);
    bool wakeWriter = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(&job);
        wakeWriter = writerWaiting_;
        writerWaiting_ = false;
    }
    if (wakeWriter) queueFilled_.notify_one();
    std::unique_lock<std::mutex> lock(job.mutex);
    job.finished.wait(lock, [&] { return job.done; });
    lock.unlock();
    if (job.error) std::rethrow_exception(job.error);
}

void WriteQueue::wakerLoop() {
    pthread_setname_np(pthread_self(), "db-waker");
    std::vector<Job*> batch;
    std::unique_lock<std::mutex> lock(committedMutex_);
    for (;;) {
        committedFilled_.wait(lock, [this] { return wakerStopping_ || !committed_.empty(); });
        // The writer has stopped before this one is told to, so nothing is left behind.
        if (committed_.empty()) return;
        batch.swap(committed_);
        lock.unlock();
        for (Job* job : batch) wake(*job);
        batch.clear();
        lock.lock();
    }
}

void WriteQueue::wake(Job& job) {
    // Notified under the job's lock: its owner may destroy it as soon as it sees done.
    std::lock_guard<std::mutex> lock(job.mutex);
    job.done = true;
    job.finished.notify_one();
}

void WriteQueue::writerLoop() {
    // Named so that profilers and debuggers tell it apart from the request threads.
    pthread_setname_np(pthread_self(), "db-writer");
    std::vector<Job*> group;
    std::unique_lock<std::mutex> lock(queueMutex_);
    for (;;) {
        while (queue_.empty() && !writerStopping_) {
            writerWaiting_ = true;
            queueFilled_.wait(lock);
        }
        // Queued writes are committed even when stopping: their callers are waiting.
        if (queue_.empty()) return;
        group.swap(queue_);
        lock.unlock();
        try {
            commitGroup(group);
        } catch (...) {
            // Only the connection's own transaction control can get here; fail the whole group.
            for (Job* j : group) {
                if (!j->error) j->error = std::current_exception();
            }
            try {
                writer_->control("ROLLBACK");
            } catch (...) {
            }
        }
        bool wasEmpty = false;
        {
            std::lock_guard<std::mutex> committedLock(committedMutex_);
            wasEmpty = committed_.empty();
            committed_.insert(committed_.end(), group.begin(), group.end());
        }
        if (wasEmpty) committedFilled_.notify_one();
        group.clear();
        lock.lock();
    }
}

void WriteQueue::commitGroup(std::vector<Job*>& group) {
    SqliteConnection& c = *writer_;
    try {
        c.control("BEGIN IMMEDIATE");
    } catch (...) {
        for (Job* j : group) j->error = std::current_exception();
        return;
    }
    c.afterCommit_.clear();
    for (Job* j : group) {
        const size_t actionsBefore = c.afterCommit_.size();
        c.control("SAVEPOINT job");
        try {
            j->task(c);
            c.finishStatements();
            c.control("RELEASE job");
        } catch (...) {
            j->error = std::current_exception();
            c.afterCommit_.resize(actionsBefore);
            c.finishStatements();
            c.control("ROLLBACK TO job");
            c.control("RELEASE job");
        }
    }
    try {
        c.control("COMMIT");
    } catch (...) {
        const auto failure = std::current_exception();
        try {
            c.control("ROLLBACK");
        } catch (...) {
        }
        for (Job* j : group) {
            if (!j->error) j->error = failure;
        }
        c.afterCommit_.clear();
        return;
    }
    auto actions = std::move(c.afterCommit_);
    c.afterCommit_.clear();
    for (auto& action : actions) action();
}

}  // namespace caucora::server
