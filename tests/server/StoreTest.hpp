#pragma once
// A fixture for tests of the storage layer on each of its stores: the parameter names the
// store, and each test gets an empty one of its own (SQLite in a folder of its own, or a new
// database on the run's PostgreSQL test cluster; without a cluster the PostgreSQL tests are
// skipped). Instantiate a suite as
//   INSTANTIATE_TEST_SUITE_P(Sqlite, MyTest, ::testing::Values(Store::Sqlite), storeName);
//   INSTANTIATE_TEST_SUITE_P(Postgres, MyTest, ::testing::Values(Store::Postgres), storeName);
// so that the "Sqlite/" and "Postgres/" halves fall in the run of their store.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Database.hpp"
#include "PostgresTestCluster.hpp"

namespace server_tests {

enum class Store { Sqlite, Postgres };

std::string storeName(const ::testing::TestParamInfo<Store>& info);

class StoreTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder;
    server_test_support::PostgresTestCluster* cluster = nullptr;
    std::string database;  // PostgreSQL: the test's own
    std::unique_ptr<caucora::server::Database> db;
};

}  // namespace server_tests
