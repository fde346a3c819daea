#include "PostgresDatabase.hpp"

#include <pqxx/except>

#include <random>
#include <thread>

namespace caucora::server {

namespace {

// Failures after which the same write may simply run again: it was undone entirely.
bool isConflict(const pqxx::failure& e) {
    if (dynamic_cast<const pqxx::serialization_failure*>(&e) || dynamic_cast<const pqxx::deadlock_detected*>(&e)) {
        return true;
    }
    // Two processes inserting the same unique key at once: the loser sees the winner's row
    // when it runs again (every write checks before it inserts).
    if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e)) {
        const std::string& state = sql->sqlstate();
        return state == "40001" || state == "40P01" || state == "23505";
    }
    return false;
}

void pauseBeforeRetry(int attempt) {
    // A short random pause, growing with each try, so that two colliding writes part.
    thread_local std::minstd_rand random(std::random_device{}());
    const int ceiling = std::min(2 << attempt, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + static_cast<int>(random() % static_cast<unsigned>(ceiling))));
}

}  // namespace

// A connection lent for one transaction; a broken one is dropped instead of returned.
class PostgresDatabase::Lease {
public:
    explicit Lease(PostgresDatabase& owner) : owner_(owner), connection_(owner.acquire()) {}
    ~Lease() {
        if (connection_ && !connection_->usable()) connection_.reset();
        owner_.release(std::move(connection_));
    }
    PostgresConnection& operator*() { return *connection_; }

private:
    PostgresDatabase& owner_;
    std::unique_ptr<PostgresConnection> connection_;
};

PostgresDatabase::PostgresDatabase(PostgresSettings settings) : settings_(std::move(settings)) {
    if (settings_.maxConnections < 1) throw DatabaseError("the database needs at least one connection");
    release(acquire());
}

PostgresDatabase::~PostgresDatabase() = default;

std::int64_t PostgresDatabase::retriedWrites() const {
    std::lock_guard<std::mutex> lock(poolMutex_);
    return retriedWrites_;
}

std::unique_ptr<PostgresConnection> PostgresDatabase::acquire() {
    {
        std::unique_lock<std::mutex> lock(poolMutex_);
        const bool free = returned_.wait_for(lock, settings_.connectionWait, [this] {
            return !idle_.empty() || open_ < settings_.maxConnections;
        });
        if (!free) throw DatabaseError("every database connection is busy");
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
        ++open_;
    }
    try {
        return std::make_unique<PostgresConnection>(settings_.url);
    } catch (...) {
        release(nullptr);
        throw;
    }
}

void PostgresDatabase::release(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        if (connection) {
            idle_.push_back(std::move(connection));
        } else {
            --open_;
        }
    }
    returned_.notify_one();
}

void PostgresDatabase::runRead(const std::function<void(Connection&)>& work) {
    // A read changes nothing, so a connection lost under it is replaced and the read run again.
    for (int attempt = 0;; ++attempt) {
        Lease lease(*this);
        PostgresConnection& c = *lease;
        try {
            c.begin(PostgresTransaction::ReadSnapshot);
            work(c);
            c.commit();
            return;
        } catch (const pqxx::broken_connection& e) {
            c.abandon();
            dropIdleConnections();
            if (attempt == 0) continue;
            throw DatabaseError(std::string("lost the database connection: ") + e.what());
        } catch (const pqxx::failure& e) {
            c.abandon();
            throw DatabaseError(e.what());
        } catch (...) {
            c.abandon();
            throw;
        }
    }
}

void PostgresDatabase::dropIdleConnections() {
    // One connection lost usually means all of them (the database restarted): the others are
    // closed too rather than each failing a request of its own.
    std::vector<std::unique_ptr<PostgresConnection>> dropped;
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        dropped.swap(idle_);
        open_ -= static_cast<int>(dropped.size());
    }
    returned_.notify_all();
}

void PostgresDatabase::runWrite(std::function<void(Connection&)> work, WriteGuard guard) {
    std::vector<std::function<void()>> actions;
    bool replacedConnection = false;
    bool conflicted = false;
    for (int attempt = 0;; ++attempt) {
        // Paused without a connection, so that the pool serves others meanwhile.
        if (conflicted) pauseBeforeRetry(attempt);
        conflicted = false;
        Lease lease(*this);
        PostgresConnection& c = *lease;
        c.afterCommit_.clear();
        try {
            c.begin(guard == WriteGuard::RowLocks ? PostgresTransaction::LockedWrite : PostgresTransaction::Write);
            work(c);
            c.commit();
        } catch (const pqxx::in_doubt_error& e) {
            // The commit was sent and its answer lost: the write may be stored, so it is not
            // run again.
            c.abandon();
            c.afterCommit_.clear();
            throw DatabaseError(std::string("lost the database connection while committing: ") + e.what());
        } catch (const pqxx::broken_connection& e) {
            // Lost before the commit: nothing of it is stored, so it may run once more.
            c.abandon();
            c.afterCommit_.clear();
            dropIdleConnections();
            if (!replacedConnection) {
                replacedConnection = true;
                continue;
            }
            throw DatabaseError(std::string("lost the database connection: ") + e.what());
        } catch (const pqxx::failure& e) {
            c.abandon();
            c.afterCommit_.clear();
            if (isConflict(e) && attempt + 1 < settings_.writeAttempts) {
                {
                    std::lock_guard<std::mutex> lock(poolMutex_);
                    ++retriedWrites_;
                }
                conflicted = true;
                continue;
            }
            throw DatabaseError(e.what());
        } catch (...) {
            c.abandon();
            c.afterCommit_.clear();
            throw;
        }
        actions = std::move(c.afterCommit_);
        c.afterCommit_.clear();
        break;
    }
    // After the connection went back to the pool, so that an action may use the database.
    for (auto& action : actions) action();
}

}  // namespace caucora::server
