#pragma once
// SQLite storage: one database file in WAL mode, used by this process alone. Reads run in
// parallel, each on a pooled connection of its own and one consistent snapshot; writes all go
// through the WriteQueue (one writing connection, committed in groups), so a write runs once.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Database.hpp"
#include "SqliteConnection.hpp"
#include "WriteQueue.hpp"

namespace caucora::server {

class SqliteDatabase final : public Database {
public:
    // Opens (creating if needed) the file at `path` in WAL mode.
    explicit SqliteDatabase(std::string path, WalLimits limits = {});

    bool sharedWithOtherProcesses() const override { return false; }
    SqlDialect dialect() const override { return SqlDialect::Sqlite; }

protected:
    void runRead(const std::function<void(Connection&)>& work) override;
    // One writer: every write is serialised, whatever its guard.
    void runWrite(std::function<void(Connection&)> work, WriteGuard) override { writes_->run(std::move(work)); }

private:
    std::unique_ptr<SqliteConnection> acquire();
    void release(std::unique_ptr<SqliteConnection> connection);

    std::string path_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;  // read connections not lent out
    std::unique_ptr<WriteQueue> writes_;                   // declared last: stopped first
};

}  // namespace caucora::server
