/*
 * Checks the question store against a real SQLite file: where it lies, its journal settings and
 * permissions, and how it behaves after failed statements and a reconnect.
 */
#include <filesystem>

#include "DataFixture.hpp"

using caucora::CMSql;

namespace {

class CMSqlTest : public data_test::DataFixture {};

TEST_F(CMSqlTest, QuestionFileLivesInTheWritableDirectoryWithAWriteAheadLog) {
    CMSql& store = openStore();
    EXPECT_EQ(CMSql::databasePath(), writableDir() + "caucora.sqlite");
    EXPECT_TRUE(std::filesystem::exists(writableDir() + "caucora.sqlite"));
    EXPECT_EQ(store.queryRows("PRAGMA journal_mode").at(0).at(0), "wal");
    EXPECT_EQ(store.queryRows("PRAGMA synchronous").at(0).at(0), "1");  // NORMAL
    // The store and its log are the player's alone.
    namespace fs = std::filesystem;
    // Both files are looked at while the connection is open, when the log exists beside the store.
    // The permissions must match exactly, so any extra bit for group or others fails.
    for (const char* file : {"caucora.sqlite", "caucora.sqlite-wal"}) {
        ASSERT_TRUE(fs::exists(writableDir() + file)) << file;
        EXPECT_EQ(fs::status(writableDir() + file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;
    }
}

TEST_F(CMSqlTest, FailuresAreLoggedAndLeaveTheStoreUsable) {
    CMSql& store = openStore();
    store.executeQuery("INSERT INTO question (idx, flag) VALUES (?, ?)", {std::string("q1"), 0LL});

    // A file that already has the table: logged, nothing else happens.
    EXPECT_NE(store.createDefaultTable(), CMSql::kOk);
    EXPECT_TRUE(logContains("CREATE TABLE FAIL 1, Msg: table question already exists"));

    EXPECT_NE(store.executeQuery("INSERT INTO nowhere VALUES (1)"), CMSql::kOk);
    EXPECT_TRUE(logContains("failed, 1, MSG:no such table: nowhere"));
    // Two placeholders but one value: the call must fail rather than run with the second left
    // unbound.
    EXPECT_NE(store.executeQuery("UPDATE question SET flag = ? WHERE idx = ?", {1LL}), CMSql::kOk);
    EXPECT_FALSE(store.getLastErrorMessage().empty());

    // Reconnecting closes the old connection and its statements; the rows are still there.
    store.fetchRows("SELECT idx FROM question");
    EXPECT_EQ(store.makeConnection(), CMSql::kOk);
    // The query fetched before the reconnect must not carry over, so there is no row until
    // fetchRows() runs again.
    EXPECT_FALSE(store.hasNext());
    store.fetchRows("SELECT idx FROM question WHERE idx = ?", {std::string("q1")});
    ASSERT_TRUE(store.hasNext());
    EXPECT_EQ(store.fetchRowData(0), "q1");
    // The query selects a single column, so column 5 has no value.
    EXPECT_EQ(store.fetchRowData(5), std::nullopt);
    store.resetSt();
    // The query matches one row, and after resetSt() that row is reported again.
    EXPECT_TRUE(store.hasNext());
}

}  // namespace
