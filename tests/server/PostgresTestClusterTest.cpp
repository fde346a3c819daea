// The throw-away cluster of the PostgreSQL run: each test's database is empty and its own, and
// the cluster is reachable only through its socket, as an unprivileged owner.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include "TestBackend.hpp"

namespace server_tests {
namespace {

TEST(PostgresTestCluster, EachDatabaseIsEmptyAndItsOwnAndOnlyTheSocketListens) {
    server_test_support::PostgresTestCluster* cluster = postgresTestCluster();
    if (!cluster) GTEST_SKIP() << "no PostgreSQL test cluster: CAUCORA_SERVER_TEST_POSTGRES_DIR is not set";
    if (!cluster->unavailable().empty()) GTEST_SKIP() << cluster->unavailable();

    const std::string first = cluster->createDatabase();
    const std::string second = cluster->createDatabase();
    ASSERT_NE(first, second);
    {
        pqxx::connection a(cluster->url(first));
        pqxx::work write(a);
        write.exec("CREATE TABLE marks (n integer)");
        write.exec("INSERT INTO marks VALUES (1)");
        write.commit();

        pqxx::connection b(cluster->url(second));
        pqxx::nontransaction read(b);
        EXPECT_EQ(read.exec("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")[0][0].as<int>(), 0);
        EXPECT_EQ(read.exec("SHOW listen_addresses")[0][0].as<std::string>(), "");
        if (geteuid() == 0) {
            struct stat data {};
            ASSERT_EQ(stat(read.exec("SHOW data_directory")[0][0].c_str(), &data), 0);
            EXPECT_NE(data.st_uid, 0u) << "the cluster runs as root";
        }
    }
    cluster->dropDatabase(first);
    cluster->dropDatabase(second);
    EXPECT_THROW(pqxx::connection gone(cluster->url(first)), pqxx::broken_connection);
}

}  // namespace
}  // namespace server_tests
