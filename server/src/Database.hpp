#pragma once
// SQLite storage: one database file in WAL mode. Reads run in parallel, each on a pooled
// connection of its own and one consistent snapshot; writes all go through the WriteQueue
// (one writing connection, committed in groups) and land whole or not at all.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Connection.hpp"
#include "WriteQueue.hpp"

namespace caucora::server {

class Database {
public:
    // Opens (creating if needed) the file at `path` in WAL mode.
    explicit Database(std::string path, WalLimits limits = {});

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
    // `work` undoes its changes and propagates; so does a failed commit. `work` runs on the
    // writer thread and must not start another write.
    template <typename F>
    auto write(F&& work) {
        using Result = decltype(work(std::declval<Connection&>()));
        if constexpr (std::is_void_v<Result>) {
            writes_->run([&](Connection& c) { work(c); });
        } else {
            std::optional<Result> result;
            writes_->run([&](Connection& c) { result.emplace(work(c)); });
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

    static void endRead(Connection& c);
    static void abandonRead(Connection& c);
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string path_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;  // read connections not lent out
    std::unique_ptr<WriteQueue> writes_;             // declared last: stopped first
};

}  // namespace caucora::server
