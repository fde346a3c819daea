#pragma once
// SQLite storage: one database file in WAL mode, prepared statements with bound values only.
// Reads run in parallel, each on a pooled connection of its own; writes all go through one
// writer connection, committed in groups (see write()), and land whole or not at all.

#include <sqlite3.h>

#include <cstdint>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace caucora::server {

// A failure of SQLite itself (not of the caller's input).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Values are bound by 1-based position; text is copied by SQLite.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index);
    Statement& bind(int index, const std::optional<std::string>& value);
    // Binds bytes as a BLOB rather than as text.
    Statement& bindBlob(int index, std::string_view bytes);

    // Steps once: true while a row is available.
    bool step();
    // Runs a statement that returns no row.
    void run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const;

    // Makes the statement ready for the next use (called by the connection's cache).
    void reset();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One open connection with its statement cache. Not thread-safe: the pool lends it to one
// thread at a time.
class Connection {
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A cached statement for this SQL text, reset and with its bindings cleared.
    Statement& prepare(std::string_view sql);
    // Resets every statement used since the last call, so that none keeps an old snapshot
    // open.
    void finishStatements();
    // Runs SQL text that takes no values (schema, pragmas).
    void execute(const char* sql);
    // Runs a transaction-control statement (BEGIN, COMMIT, SAVEPOINT ...), prepared once.
    void control(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() const { return db_; }

    // Inside a write: runs `action` once the write is committed; never when it is undone.
    void afterCommit(std::function<void()> action) { afterCommit_.push_back(std::move(action)); }

private:
    friend class Database;

    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> cache_;
    std::vector<Statement*> used_;  // handed out since the last finishStatements()
    std::vector<std::function<void()>> afterCommit_;
};

class Database {
public:
    // Opens (creating if needed) the file at `path` in WAL mode.
    explicit Database(std::string path);
    ~Database();

    // Runs `work` on one consistent snapshot of the database.
    template <typename F>
    auto read(F&& work) {
        Lease lease(*this);
        Connection& c = *lease.connection;
        c.control("BEGIN");
        try {
            if constexpr (std::is_void_v<decltype(work(c))>) {
                work(c);
                endRead(c);
            } else {
                auto result = work(c);
                endRead(c);
                return result;
            }
        } catch (...) {
            abandonRead(c);
            throw;
        }
    }

    // Runs `work` as one write and returns once it is committed. An exception thrown by
    // `work` undoes its changes and propagates; so does a failed commit.
    //
    // Writes are committed in groups: while one group commits, the writes that arrive queue
    // up and the next group runs them in one transaction, each inside its own savepoint. So
    // every write is still all or nothing and in one order, and many concurrent writes
    // share one commit. `work` runs on the database's writer thread and must not start
    // another write; the caller sleeps until its own write is committed.
    template <typename F>
    auto write(F&& work) {
        using Result = decltype(work(std::declval<Connection&>()));
        if constexpr (std::is_void_v<Result>) {
            submit([&](Connection& c) { work(c); });
        } else {
            std::optional<Result> result;
            submit([&](Connection& c) { result.emplace(work(c)); });
            return std::move(*result);
        }
    }

private:
    struct Lease {
        explicit Lease(Database& db);
        ~Lease();
        Database& owner;
        std::unique_ptr<Connection> connection;
    };

    // One queued write; it lives on the stack of the thread that waits for it. Each job has
    // its own wake-up, so a commit wakes only the writers it committed.
    struct Job {
        std::function<void(Connection&)> task;
        std::exception_ptr error;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };

    static void wake(Job& job);

    static void endRead(Connection& c);
    static void abandonRead(Connection& c);
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);
    void submit(std::function<void(Connection&)> task);
    void commitGroup(std::vector<Job*>& group);
    void writerLoop();
    void wakerLoop();
    void checkpointLoop();
    static int onCommit(void* self, sqlite3* db, const char* name, int logPages);

    std::string path_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    std::unique_ptr<Connection> writer_;  // used only by the writer thread
    std::mutex queueMutex_;
    std::condition_variable queueFilled_;  // wakes the writer thread
    std::vector<Job*> queue_;
    bool writerWaiting_ = false;
    bool writerStopping_ = false;
    std::thread writerThread_;

    // Committed jobs are woken by a thread of their own: a wake-up is a system call of a
    // few microseconds, and the writer would otherwise spend that per write, not per group.
    std::mutex committedMutex_;
    std::condition_variable committedFilled_;
    std::vector<Job*> committed_;
    bool wakerStopping_ = false;
    std::thread wakerThread_;

    // Checkpoints run on their own thread and connection, so that copying the log back into
    // the database (and its fsync) never holds up a write.
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    bool checkpointDue_ = false;
    std::thread checkpointer_;
};

}  // namespace caucora::server
