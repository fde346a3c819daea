// The storage layer's promises, on both stores: a write is all or nothing even when it shares
// a commit with others (SQLite) or runs beside them (PostgreSQL), work meant for after the
// commit runs only when the commit happened, and a read always sees the writes that returned
// before it.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "StoreTest.hpp"

namespace caucora::server {
namespace {

using server_tests::Store;
using server_tests::storeName;

class DatabaseTest : public server_tests::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped()) return;
        db->write([](Connection& c) { c.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v INTEGER)"); });
    }
    std::int64_t count() {
        return db->read([](Connection& c) {
            Statement& s = c.prepare("SELECT COUNT(*) FROM t");
            s.step();
            return s.integer(0);
        });
    }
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

INSTANTIATE_TEST_SUITE_P(Sqlite, DatabaseTest, ::testing::Values(Store::Sqlite), storeName);
INSTANTIATE_TEST_SUITE_P(Postgres, DatabaseTest, ::testing::Values(Store::Postgres), storeName);

}  // namespace
}  // namespace caucora::server
