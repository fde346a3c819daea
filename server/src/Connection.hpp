#pragma once
// One SQLite connection and its prepared statements: values are only ever bound, never
// spliced into SQL text. A connection is used by one thread at a time; Database lends them.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
    friend class WriteQueue;

    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> cache_;
    std::vector<Statement*> used_;  // handed out since the last finishStatements()
    std::vector<std::function<void()>> afterCommit_;
};

}  // namespace caucora::server
