// The PostgreSQL store's own promises, beyond what the protocol tests show: two server
// processes (here two stores on one database) lose no change to each other, a row locked for a
// judged change makes the next writer wait and see the result, and a lost connection is
// replaced. The placeholder translation runs in every test run.

#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "PostgresDatabase.hpp"
#include "Server.hpp"
#include "TestBackend.hpp"

// libpqxx 6.4 does not free libpq's error result of a statement sent on a connection the
// server has closed (a few hundred bytes per lost connection); the lost-connection test makes
// that happen on purpose, so leaks that stop in that library are not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx-6.4.so\n"; }

namespace caucora::server {
namespace {

TEST(PostgresPlaceholders, NumberedMarksOutsideQuotesAndCommentsBecomeDollars) {
    struct Case {
        const char* sql;
        const char* translated;
        int parameters;
    };
    for (const Case& c : std::vector<Case>{
             {"SELECT 1", "SELECT 1", 0},
             {"SELECT a FROM t WHERE a = ?1 AND b > ?12", "SELECT a FROM t WHERE a = $1 AND b > $12", 12},
             {"UPDATE t SET v = ?2 WHERE k = ?1 OR k = ?2", "UPDATE t SET v = $2 WHERE k = $1 OR k = $2", 2},
             {"SELECT '?1', 'it''s ?2', \"odd?3\" FROM t WHERE k = ?1",
              "SELECT '?1', 'it''s ?2', \"odd?3\" FROM t WHERE k = $1", 1},
             {"SELECT ?1 -- not ?2\n, /* nor ?3 */ ?4", "SELECT $1 -- not ?2\n, /* nor ?3 */ $4", 4},
         }) {
        int parameters = -1;
        EXPECT_EQ(postgresPlaceholders(c.sql, parameters), c.translated) << c.sql;
        EXPECT_EQ(parameters, c.parameters) << c.sql;
    }
    for (const char* bad : {"SELECT ?", "SELECT a FROM t WHERE a = ?0", "SELECT ?x"}) {
        int parameters = 0;
        EXPECT_THROW(postgresPlaceholders(bad, parameters), DatabaseError) << bad;
    }
}

TEST(PostgresStartup, AnUnreachableDatabaseStopsTheStartWithAClearError) {
    ServerConfig config;
    config.dataFolder = std::filesystem::temp_directory_path() / "caucora-unreachable-pg";
    config.databaseUrl = "postgresql:///caucora?host=/nonexistent-caucora-socket-folder";
    config.port = 0;
    try {
        Server server(config);
        ADD_FAILURE() << "the server started without its database";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("cannot connect to PostgreSQL"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(config.dataFolder);
}

class PostgresStore : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = server_tests::postgresTestCluster();
        if (!cluster) GTEST_SKIP() << "no PostgreSQL test cluster: CAUCORA_SERVER_TEST_POSTGRES_DIR is not set";
        if (!cluster->unavailable().empty()) GTEST_SKIP() << cluster->unavailable();
        database = cluster->createDatabase();
        first = open();
        second = open();
        first->write([](Connection& c) {
            c.execute("CREATE TABLE counter (k BIGINT PRIMARY KEY, v BIGINT NOT NULL)");
            c.execute("INSERT INTO counter VALUES (1, 0)");
        });
    }
    void TearDown() override {
        first.reset();
        second.reset();
        if (!database.empty()) cluster->dropDatabase(database);
    }
    std::unique_ptr<PostgresDatabase> open(int connections = 4) {
        PostgresSettings settings;
        settings.url = cluster->url(database);
        settings.maxConnections = connections;
        return std::make_unique<PostgresDatabase>(settings);
    }
    static std::int64_t readCounter(Connection& c, bool forUpdate = false) {
        Statement& s = c.prepare(forUpdate ? "SELECT v FROM counter WHERE k = ?1 FOR UPDATE"
                                           : "SELECT v FROM counter WHERE k = ?1");
        s.bind(1, 1);
        if (!s.step()) throw DatabaseError("no counter");
        return s.integer(0);
    }
    static void setCounter(Connection& c, std::int64_t value) {
        c.prepare("UPDATE counter SET v = ?2 WHERE k = ?1").bind(1, 1).bind(2, value).run();
    }
    std::int64_t counter() { return first->read([](Connection& c) { return readCounter(c); }); }

    server_test_support::PostgresTestCluster* cluster = nullptr;
    std::string database;
    std::unique_ptr<PostgresDatabase> first;   // as one server process
    std::unique_ptr<PostgresDatabase> second;  // as another one
};

TEST_F(PostgresStore, TwoProcessesReadModifyWriteWithoutLosingAChange) {
    // A plain read-then-write: without serialisation (and running again what conflicted) the
    // writers would overwrite each other's increments.
    constexpr int kThreadsPerStore = 3;
    constexpr int kIncrements = 20;
    std::atomic<int> committed{0};
    std::vector<std::thread> threads;
    for (PostgresDatabase* store : {first.get(), second.get()}) {
        for (int t = 0; t < kThreadsPerStore; ++t) {
            threads.emplace_back([&, store] {
                for (int i = 0; i < kIncrements; ++i) {
                    store->write([&](Connection& c) {
                        setCounter(c, readCounter(c) + 1);
                        c.afterCommit([&] { ++committed; });
                    });
                }
            });
        }
    }
    for (auto& t : threads) t.join();
    constexpr int kTotal = 2 * kThreadsPerStore * kIncrements;
    EXPECT_EQ(counter(), kTotal);
    EXPECT_EQ(committed.load(), kTotal) << "an after-commit action ran for an attempt that was undone";
}

TEST_F(PostgresStore, ARowLockedForAJudgedChangeMakesTheNextWriterWaitAndSeeIt) {
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        first->write([&](Connection& c) {
            const std::int64_t judged = readCounter(c, true);
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            setCounter(c, judged + 1);
        }, WriteGuard::RowLocks);
    });
    while (!locked) std::this_thread::yield();
    std::int64_t seen = -1;
    second->write([&](Connection& c) {
        seen = readCounter(c, true);
        setCounter(c, seen + 10);
    }, WriteGuard::RowLocks);
    holder.join();
    EXPECT_EQ(seen, 1) << "the second writer judged the row before the first one's change";
    EXPECT_EQ(counter(), 11);
}

TEST_F(PostgresStore, ALostConnectionIsReplacedAndADatabaseGoneGivesAnError) {
    auto lone = open(3);
    lone->write([](Connection& c) { setCounter(c, 5); });
    {
        // Three reads at once leave three connections in the pool.
        std::vector<std::thread> readers;
        for (int i = 0; i < 3; ++i) {
            readers.emplace_back([&] {
                lone->read([](Connection& c) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return readCounter(c);
                });
            });
        }
        for (auto& t : readers) t.join();
    }
    {
        // As a restart of the database would: every other connection to it is cut.
        pqxx::connection admin(cluster->url(database));
        pqxx::nontransaction t(admin);
        t.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
               "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    }
    // The first request finds its connection gone: every pooled one is replaced, not only it.
    EXPECT_EQ(lone->read([](Connection& c) { return readCounter(c); }), 5);
    lone->write([](Connection& c) { setCounter(c, 6); });
    EXPECT_EQ(lone->read([](Connection& c) { return readCounter(c); }), 6);

    first.reset();
    second.reset();
    lone.reset();
    auto orphan = open(1);
    cluster->dropDatabase(database);
    database.clear();
    EXPECT_THROW(orphan->read([](Connection& c) { return readCounter(c); }), DatabaseError);
    EXPECT_THROW(orphan->write([](Connection& c) { setCounter(c, 7); }), DatabaseError);
}

}  // namespace
}  // namespace caucora::server
