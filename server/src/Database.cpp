#include "Database.hpp"

namespace caucora::server {

Database::Database(std::string path, WalLimits limits) : path_(std::move(path)) {
    // Memory statistics take one process-wide mutex on every allocation, which serialises all
    // connections. This only works before SQLite starts; later it fails harmlessly.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    writes_ = std::make_unique<WriteQueue>(path_, limits);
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
