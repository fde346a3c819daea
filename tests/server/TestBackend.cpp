/*
 * Looks up the PostgreSQL test cluster once and lends it to callers; the function's static keeps
 * ownership.
 */
#include "TestBackend.hpp"

#include <cstdlib>

namespace server_tests {

server_test_support::PostgresTestCluster* postgresTestCluster() {
    static const std::unique_ptr<server_test_support::PostgresTestCluster> cluster = []() {
        const char* folder = std::getenv("CAUCORA_SERVER_TEST_POSTGRES_DIR");
        // An empty variable counts as unset.
        return folder && *folder ? server_test_support::PostgresTestCluster::attach(folder) : nullptr;
    }();
    return cluster.get();
}

}  // namespace server_tests
