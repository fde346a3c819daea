// Stored replies on each store: a reply is found by its key for a day, a key stored again
// holds its newest reply, and pruning forgets exactly the replies older than a day.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdempotencyStore.hpp"
#include "Schema.hpp"
#include "StoreTest.hpp"
#include "Users.hpp"

namespace caucora::server {
namespace {

using server_tests::Store;
using server_tests::storeName;

class IdempotencyStoreTest : public server_tests::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped()) return;
        createSchema(*db);
    }
    void store(const std::string& key, const std::string& reply) {
        db->write([&](Connection& c) { storeReply(c, key, StoredReply{"/game/turnChange_After_WrongAnswer", 7, reply, 0, ""}); });
    }
    // Moves a stored reply back in time, as if stored `seconds` ago.
    void age(const std::string& key, std::int64_t seconds) {
        db->write([&](Connection& c) {
            c.prepare("UPDATE idempotency_keys SET created_at = ?1 WHERE key = ?2").bind(1, nowSeconds() - seconds).bind(2, key).run();
        });
    }
    std::string found(const std::string& key) {
        return db->read([&](Connection& c) {
            const auto stored = findStoredReply(c, key);
            return stored ? stored->reply : std::string("(none)");
        });
    }
    std::int64_t rows() {
        return db->read([](Connection& c) {
            Statement& s = c.prepare("SELECT COUNT(*) FROM idempotency_keys");
            s.step();
            return s.integer(0);
        });
    }
    void prune() {
        db->write([](Connection& c) { pruneStoredReplies(c); });
    }
};

constexpr std::int64_t kPastADay = kIdempotencyKeySeconds + 60;

TEST_P(IdempotencyStoreTest, PruningForgetsTheRepliesOlderThanADayAndKeepsTheOthers) {
    // In the order stored: one stored again after its first reply expired (first, so that a
    // store that only re-dated its row would hold up the pruning of the rows after it), two
    // that expire, one a few hours old, one new.
    store("again", "first");
    store("old-1", "r1");
    store("old-2", "r2");
    store("hours", "r3");
    store("new", "r5");
    age("old-1", kPastADay);
    age("old-2", kPastADay + 1);
    age("hours", 5 * 3600);
    age("again", kPastADay);
    EXPECT_EQ(found("old-1"), "(none)") << "an expired reply is not replayed, pruned or not";
    store("again", "second");

    prune();
    EXPECT_EQ(rows(), 3);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"old-1", "(none)"}, {"old-2", "(none)"}, {"hours", "r3"}, {"again", "second"}, {"new", "r5"}};
    for (const auto& [key, reply] : expected) EXPECT_EQ(found(key), reply) << key;
}

TEST_P(IdempotencyStoreTest, PruningWhenEveryReplyHasExpiredEmptiesTheTable) {
    store("a", "1");
    store("b", "2");
    age("a", kPastADay);
    age("b", kPastADay);
    prune();
    EXPECT_EQ(rows(), 0);
    prune();  // and nothing left to prune is no error
    EXPECT_EQ(rows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, IdempotencyStoreTest, ::testing::Values(Store::Sqlite), storeName);
INSTANTIATE_TEST_SUITE_P(Postgres, IdempotencyStoreTest, ::testing::Values(Store::Postgres), storeName);

}  // namespace
}  // namespace caucora::server
