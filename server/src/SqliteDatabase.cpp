#include "SqliteDatabase.hpp"

namespace caucora::server {

SqliteDatabase::SqliteDatabase(std::string path, WalLimits limits) : path_(std::move(path)) {
    // Memory statistics take one process-wide mutex on every allocation, which serialises all
    // connections. This only works before SQLite starts; later it fails harmlessly.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    writes_ = std::make_unique<WriteQueue>(path_, limits);
}

void SqliteDatabase::runRead(const std::function<void(Connection&)>& work) {
    struct Lease {
        SqliteDatabase& owner;
        std::unique_ptr<SqliteConnection> connection;
        ~Lease() { owner.release(std::move(connection)); }
    } lease{*this, acquire()};
    SqliteConnection& c = *lease.connection;
    c.control("BEGIN");
    try {
        work(c);
    } catch (...) {
        c.finishStatements();
        try {
            c.control("ROLLBACK");
        } catch (...) {
            // Nothing was written; the connection is reset by its next BEGIN.
        }
        throw;
    }
    c.finishStatements();
    c.control("COMMIT");
}

std::unique_ptr<SqliteConnection> SqliteDatabase::acquire() {
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return std::make_unique<SqliteConnection>(path_);
}

void SqliteDatabase::release(std::unique_ptr<SqliteConnection> connection) {
    std::lock_guard<std::mutex> lock(poolMutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace caucora::server
