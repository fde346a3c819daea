#include "WriteQueue.hpp"

#include <pthread.h>

#include <chrono>

namespace caucora::server {

int WriteQueue::onCommit(void* self, sqlite3*, const char*, int logPages) {
    auto* db = static_cast<WriteQueue*>(self);
    // Counted from the last copy, not from the log's start: the log stays long between two
    // restarts, and a copy after every commit would only add an fsync to each.
    const int copied = db->copiedFrames_.load(std::memory_order_relaxed);
    const int uncopied = logPages >= copied ? logPages - copied : logPages;  // less: restarted
    if (uncopied < db->limits_.checkpointPages) return SQLITE_OK;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(db->checkpointMutex_);
        wake = !db->checkpointDue_;
        db->checkpointDue_ = true;
    }
    if (wake) db->checkpointWake_.notify_all();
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
    // A passive copy never waits, but the busy handler still covers a copy that meets the
    // writer's restart.
    BusyWait wait{limits_.truncateWait};
    sqlite3_busy_handler(connection.handle(), &WriteQueue::onBusy, &wait);
    Statement& pageSize = connection.prepare("PRAGMA page_size");
    pageSize.step();
    // A log frame is a page and its 24-byte header.
    const std::int64_t frameBytes = pageSize.integer(0) + 24;
    connection.finishStatements();
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    while (!checkpointStopping_) {
        checkpointWake_.wait_for(lock, std::chrono::seconds(1), [this] { return checkpointStopping_ || checkpointDue_; });
        lock.unlock();
        // Passive: copies what it can without waiting for readers or writers.
        int logFrames = 0;
        int copiedFrames = 0;
        auto copy = [&] {
            // Both counts are -1 when the copy could not run (the writer's restart held it off).
            sqlite3_wal_checkpoint_v2(connection.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
            if (copiedFrames >= 0) copiedFrames_.store(copiedFrames, std::memory_order_relaxed);
        };
        copy();
        {
            // Cleared after the copy: the commits made during it are judged against its count.
            std::lock_guard<std::mutex> dueLock(checkpointMutex_);
            checkpointDue_ = false;
        }
        const bool restart = logFrames * frameBytes > limits_.truncateBytes;
        if (restart) {
            // The restart holds up the writes while it copies what is left, so first catch up
            // with what was written during the copy: each round has less to copy.
            for (int round = 0; round < kCatchUpRounds; ++round) {
                const int before = copiedFrames;
                copy();
                if (copiedFrames - before < kSmallCopyFrames) break;
            }
            restartDue_.store(true, std::memory_order_relaxed);
            // The writer may be waiting for work; the restart should not wait for a write.
            std::lock_guard<std::mutex> queueLock(queueMutex_);
            if (writerWaiting_) {
                writerWaiting_ = false;
                queueFilled_.notify_one();
            }
        }
        lock.lock();
        // Two checkpoints cannot run at once: a copy started now would make the restart fail.
        if (restart) {
            checkpointWake_.wait_for(lock, std::chrono::milliseconds(100), [this] {
                return checkpointStopping_ || !restartDue_.load(std::memory_order_relaxed);
            });
        }
    }
}

void WriteQueue::restartLogIfDue() {
    if (!restartDue_.exchange(false, std::memory_order_relaxed)) return;
    // Copies what the last passive copy left, then restarts the log from its start once no
    // reader uses it; the next write then writes over the file's pages in place, which costs
    // much less than growing a file cut to nothing. Fails with SQLITE_BUSY when a reader
    // still pins the log past the wait; the checkpointer asks again after its next copy.
    writerWait_.limit = limits_.truncateWait;
    if (sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK) {
        copiedFrames_.store(0, std::memory_order_relaxed);  // the next write starts the log anew
    }
    writerWait_.limit = kWriteWait;
    { std::lock_guard<std::mutex> lock(checkpointMutex_); }  // the checkpointer waits for this
    checkpointWake_.notify_all();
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
        while (queue_.empty() && !writerStopping_ && !restartDue_.load(std::memory_order_relaxed)) {
            writerWaiting_ = true;
            queueFilled_.wait(lock);
        }
        if (queue_.empty() && !writerStopping_) {
            lock.unlock();
            restartLogIfDue();
            lock.lock();
            continue;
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
        // After the hand-off, so that the callers of the group are not kept waiting by it.
        restartLogIfDue();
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
