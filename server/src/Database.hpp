#pragma once
// SQLite storage: one database file in WAL mode, a small pool of connections, and prepared
// statements with bound values only. Reads run in parallel on their own connections; writes
// are serialised by one mutex and each runs inside BEGIN IMMEDIATE ... COMMIT, so a write
// transaction either lands whole or not at all.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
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

    // Steps once: true while a row is available.
    bool step();
    // Runs a statement that returns no row.
    void run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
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
    Statement& prepare(const std::string& sql);
    // Runs SQL text that takes no values (schema, pragmas, transaction control).
    void execute(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> cache_;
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
        c.execute("BEGIN");
        struct End {
            Connection& c;
            ~End() { c.execute("COMMIT"); }
        } end{c};
        return work(c);
    }

    // Runs `work` in one write transaction; an exception rolls it back and propagates.
    template <typename F>
    auto write(F&& work) {
        std::lock_guard<std::mutex> writer(writeMutex_);
        Lease lease(*this);
        Connection& c = *lease.connection;
        c.execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work(c))>) {
                work(c);
                c.execute("COMMIT");
            } else {
                auto result = work(c);
                c.execute("COMMIT");
                return result;
            }
        } catch (...) {
            c.execute("ROLLBACK");
            throw;
        }
    }

private:
    struct Lease {
        explicit Lease(Database& db);
        ~Lease();
        Database& owner;
        std::unique_ptr<Connection> connection;
    };

    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string path_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex writeMutex_;
};

}  // namespace caucora::server
