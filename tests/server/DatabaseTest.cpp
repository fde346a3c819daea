// The storage layer's promises, on both stores: a write is all or nothing even when it shares
// a commit with others (SQLite) or runs beside them (PostgreSQL), work meant for after the
// commit runs only when the commit happened, and a read always sees the writes that returned
// before it.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "PostgresDatabase.hpp"
#include "SqliteDatabase.hpp"
#include "TestBackend.hpp"

namespace caucora::server {
namespace {

enum class Store { Sqlite, Postgres };

class DatabaseTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("caucora-db-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        if (GetParam() == Store::Sqlite) {
            db = std::make_unique<SqliteDatabase>((folder / "test.sqlite").string());
        } else {
            cluster = server_tests::postgresTestCluster();
            if (!cluster) GTEST_SKIP() << "no PostgreSQL test cluster: CAUCORA_SERVER_TEST_POSTGRES_DIR is not set";
            if (!cluster->unavailable().empty()) GTEST_SKIP() << cluster->unavailable();
            database = cluster->createDatabase();
            PostgresSettings settings;
            settings.url = cluster->url(database);
            db = std::make_unique<PostgresDatabase>(settings);
        }
        db->write([](Connection& c) { c.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v INTEGER)"); });
    }
    void TearDown() override {
        db.reset();
        if (!database.empty()) cluster->dropDatabase(database);
        std::filesystem::remove_all(folder);
    }
    std::int64_t count() {
        return db->read([](Connection& c) {
            Statement& s = c.prepare("SELECT COUNT(*) FROM t");
            s.step();
            return s.integer(0);
        });
    }

    std::filesystem::path folder;
    server_test_support::PostgresTestCluster* cluster = nullptr;
    std::string database;  // PostgreSQL: the test's own
    std::unique_ptr<Database> db;
};

TEST_P(DatabaseTest, AFailedWriteIsUndoneAloneWhileItsGroupCommits) {
    constexpr int kWriters = 32;
    std::atomic<int> thrown{0};
    std::atomic<int> actions{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            try {
                db->write([&](Connection& c) {
                    c.prepare("INSERT INTO t (k, v) VALUES (?1, ?2)").bind(1, i).bind(2, i).run();
                    c.prepare("INSERT INTO t (k, v) VALUES (?1, ?2)").bind(1, 1000 + i).bind(2, i).run();
                    c.afterCommit([&] { ++actions; });
                    if (i % 4 == 0) throw std::runtime_error("refused");
                });
            } catch (const std::runtime_error&) {
                ++thrown;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(thrown.load(), kWriters / 4);
    EXPECT_EQ(actions.load(), kWriters - kWriters / 4);
    EXPECT_EQ(count(), 2 * (kWriters - kWriters / 4));
    const auto failedRows = db->read([](Connection& c) {
        Statement& s = c.prepare("SELECT COUNT(*) FROM t WHERE v % 4 = 0");
        s.step();
        return s.integer(0);
    });
    EXPECT_EQ(failedRows, 0);
}

TEST_P(DatabaseTest, AReadSeesEveryWriteThatReturnedBeforeIt) {
    db->write([](Connection& c) { c.prepare("INSERT INTO t (k, v) VALUES (1, 1)").run(); });
    auto value = [&] {
        return db->read([](Connection& c) {
            // Left on its row on purpose: the statement must not keep its snapshot.
            Statement& s = c.prepare("SELECT v FROM t WHERE k = 1");
            s.step();
            return s.integer(0);
        });
    };
    for (int v = 2; v < 6; ++v) {
        db->write([v](Connection& c) { c.prepare("UPDATE t SET v = ?1 WHERE k = 1").bind(1, v).run(); });
        EXPECT_EQ(value(), v);
    }
}

// Apart, so that each test run takes its own store's instances.
std::string storeName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "sqlite" : "postgresql";
}
INSTANTIATE_TEST_SUITE_P(Sqlite, DatabaseTest, ::testing::Values(Store::Sqlite), storeName);
INSTANTIATE_TEST_SUITE_P(Postgres, DatabaseTest, ::testing::Values(Store::Postgres), storeName);

}  // namespace
}  // namespace caucora::server
