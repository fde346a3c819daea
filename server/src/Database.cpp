#include "Database.hpp"

#include <pthread.h>

#include <algorithm>

#include <type_traits>

namespace caucora::server {

namespace {
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK) {
        fail(db, "prepare");
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK) {
        fail(db_, "bind");
    }
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
    return value ? bind(index, std::string_view(*value)) : bindNull(index);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
    const auto* bytes = sqlite3_column_text(stmt_, column);
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string Statement::blob(int column) const {
    const void* bytes = sqlite3_column_blob(stmt_, column);
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Connection::Connection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    execute("PRAGMA journal_mode=WAL");
    // WAL with NORMAL keeps every commit atomic and durable across a crash of the process.
    execute("PRAGMA synchronous=NORMAL");
    execute("PRAGMA foreign_keys=ON");
}

Connection::~Connection() {
    cache_.clear();
    sqlite3_close(db_);
}

Statement& Connection::prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(sql), std::make_unique<Statement>(db_, sql)).first;
    } else {
        it->second->reset();
    }
    Statement* statement = it->second.get();
    if (std::find(used_.begin(), used_.end(), statement) == used_.end()) used_.push_back(statement);
    return *statement;
}

void Connection::finishStatements() {
    for (Statement* statement : used_) statement->reset();
    used_.clear();
}

void Connection::control(const char* sql) {
    // Transaction control holds no snapshot after it ran, so it stays out of used_.
    const std::string_view text(sql);
    auto it = cache_.find(text);
    if (it == cache_.end()) it = cache_.emplace(std::string(text), std::make_unique<Statement>(db_, text)).first;
    Statement& s = *it->second;
    s.reset();
    s.run();
    s.reset();
}

void Connection::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError(std::string("exec: ") + text);
    }
}

std::int64_t Connection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Connection::changes() const { return sqlite3_changes(db_); }

namespace {
// Pages in the log after which a checkpoint is started.
constexpr int kCheckpointPages = 1000;

}  // namespace

int Database::onCommit(void* self, sqlite3*, const char*, int logPages) {
    if (logPages >= kCheckpointPages) {
        auto* db = static_cast<Database*>(self);
        {
            std::lock_guard<std::mutex> lock(db->checkpointMutex_);
            db->checkpointDue_ = true;
        }
        db->checkpointWake_.notify_all();
    }
    return SQLITE_OK;
}

Database::Database(std::string path) : path_(std::move(path)) {
    // Memory statistics take one process-wide mutex on every allocation, which serialises all
    // connections. This only works before SQLite starts; later it fails harmlessly.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    writer_ = std::make_unique<Connection>(path_);
    // Replaces SQLite's own checkpoint after commits, which would run on the committing thread.
    sqlite3_wal_hook(writer_->handle(), &Database::onCommit, this);
    checkpointer_ = std::thread([this] { checkpointLoop(); });
    wakerThread_ = std::thread([this] { wakerLoop(); });
    writerThread_ = std::thread([this] { writerLoop(); });
}

Database::~Database() {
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
        stopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
}

void Database::checkpointLoop() {
    Connection connection(path_);
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    while (!stopping_) {
        checkpointWake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_ || checkpointDue_; });
        checkpointDue_ = false;
        lock.unlock();
        // Passive: copies what it can without waiting for readers or writers.
        sqlite3_wal_checkpoint_v2(connection.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

void Database::submit(std::function<void(Connection&)> task) {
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

void Database::wakerLoop() {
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

void Database::wake(Job& job) {
    // Notified under the job's lock: its owner may destroy it as soon as it sees done.
    std::lock_guard<std::mutex> lock(job.mutex);
    job.done = true;
    job.finished.notify_one();
}

void Database::writerLoop() {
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

void Database::commitGroup(std::vector<Job*>& group) {
    Connection& c = *writer_;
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

void Database::endRead(Connection& c) {
    c.finishStatements();
    c.control("COMMIT");
}

void Database::abandonRead(Connection& c) {
    c.finishStatements();
    try {
        c.control("ROLLBACK");
    } catch (...) {
        // Nothing was written; the connection is reset by its next BEGIN.
    }
}

Database::Lease::Lease(Database& db) : owner(db), connection(db.acquire()) {}

Database::Lease::~Lease() { owner.release(std::move(connection)); }

std::unique_ptr<Connection> Database::acquire() {
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return std::make_unique<Connection>(path_);
}

void Database::release(std::unique_ptr<Connection> connection) {
    std::lock_guard<std::mutex> lock(poolMutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace caucora::server
