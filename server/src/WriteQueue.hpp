#pragma once
// The database's only writer, and why it is a queue.
//
// A turn report is a handful of row changes, but a commit in WAL mode costs a log append and,
// every so often, a checkpoint; with one transaction per request the reports of a busy server
// would wait in line for each other's commits. So writes are committed in groups: while one
// group commits, the writes that arrive queue up, and the next group runs them in one
// transaction, each inside its own savepoint. Every write is still all or nothing and in one
// order, many concurrent writes share one commit, and each caller is answered only once its own
// write is committed.
//
// Three threads share the work so that none of them waits on another's system calls:
//   - the writer runs the queued groups on the one writing connection;
//   - the waker wakes the callers of a committed group (a wake-up costs a few microseconds,
//     which the writer would otherwise spend per write instead of per group);
//   - the checkpointer copies the log back into the database on a connection of its own,
//     so that neither the copy nor its fsync ever holds up a write.
// Copying alone never shrinks the log under steady writes (some reader always pins a part of
// it), so once the log holds more than WalLimits::truncateBytes the checkpointer asks the
// writer to restart it from its start. The writer does so between two groups: it holds the
// write lock already, and what is left to copy is only what it wrote since the last copy, so
// the restart costs a short copy and waits for the readers a few milliseconds at most. (Run
// from the checkpointer, a restart had to wait for the write lock and then held it through
// a whole copy and fsync, stalling every write for milliseconds.) A reset log keeps at most
// journalSizeLimit of its file, so the log stays bounded and the disk does not fill.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SqliteConnection.hpp"

namespace caucora::server {

// How large the write-ahead log may grow.
struct WalLimits {
    int checkpointPages = 1000;                    // new log pages after which a copy-back starts
    std::int64_t truncateBytes = 16 << 20;         // log size past which it is restarted
    std::int64_t journalSizeLimit = 64 << 20;      // what a reset log keeps of its file
    std::chrono::milliseconds truncateWait{50};    // longest wait for readers before a restart
};

class WriteQueue {
public:
    // Opens the writing connection on `path` and starts the three threads.
    explicit WriteQueue(const std::string& path, WalLimits limits = {});
    // Commits what is still queued (its callers are waiting), then stops the threads.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs `task` on the writer thread inside a savepoint of the next group and returns once
    // that group is committed. An exception thrown by `task` undoes its changes and is
    // rethrown here; so is a failed commit. `task` must not start another write.
    void run(std::function<void(Connection&)> task);

private:
    // One queued write; it lives on the stack of the thread that waits for it. Each job has
    // its own wake-up, so a commit wakes only the writers it committed.
    struct Job {
        std::function<void(Connection&)> task;
        std::exception_ptr error;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;  // set once, under `mutex`, by the waker
    };

    static void wake(Job& job);
    void commitGroup(std::vector<Job*>& group);
    // Restarts the log when the checkpointer asked for it; on the writer thread, between groups.
    void restartLogIfDue();
    void writerLoop();
    void wakerLoop();
    void checkpointLoop();
    static int onCommit(void* self, sqlite3* db, const char* name, int logPages);

    // Waits out a lock held by the other connection in short steps, up to `limit`. SQLite's
    // own busy timeout sleeps up to 25 ms at a time, so a writer held up by a checkpoint of a
    // few milliseconds would otherwise sleep on long after it ended.
    struct BusyWait {
        std::chrono::microseconds limit;
        std::chrono::steady_clock::time_point since{};
    };
    static int onBusy(void* wait, int tries);

    std::string path_;
    WalLimits limits_;
    std::unique_ptr<SqliteConnection> writer_;  // used only by the writer thread
    // How long a write waits out another connection's lock (a checkpoint's) before failing.
    static constexpr std::chrono::microseconds kWriteWait = std::chrono::seconds(5);
    BusyWait writerWait_{kWriteWait};  // its limit is shortened during a restart of the log

    std::mutex queueMutex_;
    std::condition_variable queueFilled_;  // wakes the writer thread
    std::vector<Job*> queue_;
    bool writerWaiting_ = false;
    bool writerStopping_ = false;
    std::thread writerThread_;

    std::mutex committedMutex_;
    std::condition_variable committedFilled_;
    std::vector<Job*> committed_;  // committed (or failed) jobs whose callers still sleep
    bool wakerStopping_ = false;
    std::thread wakerThread_;

    // Before a restart, the checkpointer copies again until a round copies fewer frames than
    // this (at most kCatchUpRounds more rounds).
    static constexpr int kSmallCopyFrames = 256;
    static constexpr int kCatchUpRounds = 3;
    // Frames of the log that the last copy had copied back; the writer's commit hook starts
    // a copy once checkpointPages more have been written.
    std::atomic<int> copiedFrames_{0};
    // Set by the checkpointer once the log has grown past truncateBytes; taken by the writer.
    std::atomic<bool> restartDue_{false};
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointStopping_ = false;
    bool checkpointDue_ = false;
    std::thread checkpointer_;
};

}  // namespace caucora::server
