#pragma once
// PostgreSQL storage: one database that several server processes share. Every read runs on a
// pooled connection in a read-only snapshot transaction; every write in a transaction of its
// own: SERIALIZABLE by default, so the rules that one writer kept in SQLite (a pair with one
// open game, unique sign-ups, items never spent twice, the match pool) still hold when
// processes write at once; READ COMMITTED for a write guarded by row locks (a change of a
// game: its row is read FOR UPDATE, so a second report waits for the first and then judges
// the game as the first left it). A write that PostgreSQL cannot serialise with another (or
// that deadlocks, or loses a race for a unique key) is undone and run again, a few times at
// most; its afterCommit actions run once, after the commit that counted.
//
// Connections: at most `maxConnections`, opened when first needed; a caller waits for a free
// one a few seconds at most. A connection found broken is dropped and, when nothing can have
// been committed on it, the work is tried again on a new one. A database that cannot be
// reached gives DatabaseError, which the request answers with an error envelope.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Database.hpp"
#include "PostgresConnection.hpp"

namespace caucora::server {

struct PostgresSettings {
    std::string url;                               // postgresql://…
    int maxConnections = 16;                       // per process
    int writeAttempts = 20;                        // tries of a write that keeps meeting conflicts
    std::chrono::milliseconds connectionWait{5000};  // longest wait for a free connection
};

class PostgresDatabase final : public Database {
public:
    // Connects once, so that a wrong URL or a database that is down stops the start.
    explicit PostgresDatabase(PostgresSettings settings);
    ~PostgresDatabase() override;

    bool sharedWithOtherProcesses() const override { return true; }
    SqlDialect dialect() const override { return SqlDialect::Postgres; }

    // Writes that were undone and run again since the start (for tests and the log).
    std::int64_t retriedWrites() const;

protected:
    void runRead(const std::function<void(Connection&)>& work) override;
    void runWrite(std::function<void(Connection&)> work, WriteGuard guard) override;

private:
    class Lease;
    std::unique_ptr<PostgresConnection> acquire();
    void release(std::unique_ptr<PostgresConnection> connection);
    void dropIdleConnections();

    const PostgresSettings settings_;
    mutable std::mutex poolMutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    int open_ = 0;                 // connections in the pool or lent out
    std::int64_t retriedWrites_ = 0;
};

}  // namespace caucora::server
