#pragma once
// A connection to the server's store and its prepared statements, whichever database keeps it
// (SqliteConnection, PostgresConnection). SQL names its values `?1`, `?2`, … and they are only
// ever bound, never spliced into the text. A connection is used by one thread at a time, inside
// one transaction that its Database began; Database lends them.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace caucora::server {

// A failure of the database itself (not of the caller's input).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which SQL a connection speaks, for the few texts where the two differ.
enum class SqlDialect { Sqlite, Postgres };

// One prepared statement. Values are bound by 1-based position; a position left unbound is
// NULL. The statement keeps its own copy of every bound value.
class Statement {
public:
    virtual ~Statement() = default;

    Statement& bind(int index, std::int64_t value) { bindInteger(index, value); return *this; }
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, std::string_view value) { bindText(index, value); return *this; }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::optional<std::string>& value) {
        return value ? bind(index, std::string_view(*value)) : bindNull(index);
    }
    Statement& bindNull(int index) { bindNullValue(index); return *this; }
    // Binds bytes as a BLOB / BYTEA rather than as text.
    Statement& bindBlob(int index, std::string_view bytes) { bindBytes(index, bytes); return *this; }

    // Steps once: true while a row is available.
    virtual bool step() = 0;
    // Runs a statement whose rows, if any, are not needed.
    virtual void run() = 0;

    virtual std::int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    virtual bool isNull(int column) const = 0;

protected:
    virtual void bindInteger(int index, std::int64_t value) = 0;
    virtual void bindText(int index, std::string_view value) = 0;
    virtual void bindBytes(int index, std::string_view bytes) = 0;
    virtual void bindNullValue(int index) = 0;
};

class Connection {
public:
    virtual ~Connection() = default;

    virtual SqlDialect dialect() const = 0;
    // A cached statement for this SQL text, reset and with its bindings cleared.
    virtual Statement& prepare(std::string_view sql) = 0;
    // Runs SQL text that takes no values (schema).
    virtual void execute(const char* sql) = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE run on this connection.
    virtual std::int64_t changes() const = 0;

    // Inside a write: runs `action` once the write is committed; never when it is undone, and
    // once only however often the write is tried.
    void afterCommit(std::function<void()> action) { afterCommit_.push_back(std::move(action)); }

protected:
    friend class WriteQueue;
    friend class PostgresDatabase;
    std::vector<std::function<void()>> afterCommit_;  // of the write in progress
};

}  // namespace caucora::server
