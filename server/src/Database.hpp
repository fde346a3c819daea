#pragma once
// The server's store, whichever database keeps it: SqliteDatabase (one file, one process) or
// PostgresDatabase (one database that several server processes share).
//
// read(work) runs `work` on one consistent snapshot; write(work) runs it as one transaction
// and returns once that is committed. An exception thrown by `work` undoes its changes and
// propagates; so does a failed commit. A write may be run more than once (when the database
// could not serialise it with another process's), so its only side effects outside the
// database go through Connection::afterCommit, which runs once after the commit. A write
// must not start another read or write.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Connection.hpp"

namespace caucora::server {

// How a write keeps its reads true until it commits.
enum class WriteGuard {
    Serialized,  // as if no other write ran meanwhile (conflicting ones are run again)
    RowLocks,    // the write locks the rows it judges (SELECT … FOR UPDATE) and changes the
                 // others only with atomic statements; it then sees each row as last committed
};

class Database {
public:
    virtual ~Database() = default;

    template <typename F>
    auto read(F&& work) {
        using Result = decltype(work(std::declval<Connection&>()));
        if constexpr (std::is_void_v<Result>) {
            runRead([&](Connection& c) { work(c); });
        } else {
            std::optional<Result> result;
            runRead([&](Connection& c) { result.emplace(work(c)); });
            return std::move(*result);
        }
    }

    template <typename F>
    auto write(F&& work, WriteGuard guard = WriteGuard::Serialized) {
        using Result = decltype(work(std::declval<Connection&>()));
        if constexpr (std::is_void_v<Result>) {
            runWrite([&](Connection& c) { work(c); }, guard);
        } else {
            std::optional<Result> result;
            runWrite([&](Connection& c) { result.emplace(work(c)); }, guard);
            return std::move(*result);
        }
    }

    // True when other processes change the same store, so that nothing read from it may be
    // kept in memory past the transaction that read it.
    virtual bool sharedWithOtherProcesses() const = 0;
    virtual SqlDialect dialect() const = 0;

protected:
    virtual void runRead(const std::function<void(Connection&)>& work) = 0;
    virtual void runWrite(std::function<void(Connection&)> work, WriteGuard guard) = 0;
};

}  // namespace caucora::server
