#pragma once
// Which storage the servers of a test run use. CTest runs the suite twice: as it is, on SQLite
// in each test's data folder, and with CAUCORA_SERVER_TEST_POSTGRES_DIR naming the folder of
// the PostgreSQL test cluster its fixture started, where each test takes an empty database.

#include "PostgresTestCluster.hpp"

namespace server_tests {

// The cluster of this run, or nullptr when the run is on SQLite. Attached once per process.
server_test_support::PostgresTestCluster* postgresTestCluster();

}  // namespace server_tests
