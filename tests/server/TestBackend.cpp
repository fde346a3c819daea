#include "TestBackend.hpp"

#include <cstdlib>

namespace server_tests {

test_postgres::PostgresTestCluster* postgresTestCluster() {
    static const std::unique_ptr<test_postgres::PostgresTestCluster> cluster = []() {
        const char* folder = std::getenv("CAUCORA_SERVER_TEST_POSTGRES_DIR");
        return folder && *folder ? test_postgres::PostgresTestCluster::attach(folder) : nullptr;
    }();
    return cluster.get();
}

}  // namespace server_tests
