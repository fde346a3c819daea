/*
 * Builds and removes the store each test runs on. SetUp picks SQLite or PostgreSQL from the test
 * parameter and leaves it open in db. TearDown also runs after a skip, so it copes with members
 * SetUp never filled.
 */
#include "StoreTest.hpp"

#include <random>

#include "PostgresDatabase.hpp"
#include "SqliteDatabase.hpp"
#include "TestBackend.hpp"

namespace server_tests {

using caucora::server::PostgresDatabase;
using caucora::server::PostgresSettings;
using caucora::server::SqliteDatabase;

// GoogleTest accepts only letters, digits and underscores in these names.
std::string storeName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "sqlite" : "postgresql";
}

void StoreTest::SetUp() {
    folder = std::filesystem::temp_directory_path() / ("caucora-db-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    if (GetParam() == Store::Sqlite) {
        db = std::make_unique<SqliteDatabase>((folder / "test.sqlite").string());
        return;
    }
    cluster = postgresTestCluster();
    if (!cluster) GTEST_SKIP() << "no PostgreSQL test cluster: CAUCORA_SERVER_TEST_POSTGRES_DIR is not set";
    if (!cluster->unavailable().empty()) GTEST_SKIP() << cluster->unavailable();
    database = cluster->createDatabase();
    PostgresSettings settings;
    settings.url = cluster->url(database);
    db = std::make_unique<PostgresDatabase>(settings);
}

void StoreTest::TearDown() {
    // Closes the store first, since PostgreSQL normally refuses to drop a database still in use.
    db.reset();
    if (!database.empty()) cluster->dropDatabase(database);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace server_tests
