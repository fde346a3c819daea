#pragma once
// A throw-away PostgreSQL cluster for tests and benchmarks, and the empty databases that each
// test takes from it. The cluster itself is made and removed by scripts/pg-test-cluster (a
// unix socket in its folder only, trust for the local socket, run as an unprivileged user when
// started as root); this class runs that script or attaches to a cluster the CTest fixture
// started, and creates and drops databases in it.

#include <filesystem>
#include <memory>
#include <string>

namespace server_test_support {

class PostgresTestCluster {
public:
    // Starts a cluster of its own in a new folder under the system's temporary folder; it is
    // stopped and its folder removed when the object goes. Throws with the script's output
    // when the cluster cannot start for any reason but PostgreSQL missing (see unavailable()).
    static std::unique_ptr<PostgresTestCluster> start();
    // The cluster that someone else started in `folder` (the CTest fixture) and will stop.
    static std::unique_ptr<PostgresTestCluster> attach(const std::filesystem::path& folder);

    ~PostgresTestCluster();
    PostgresTestCluster(const PostgresTestCluster&) = delete;
    PostgresTestCluster& operator=(const PostgresTestCluster&) = delete;

    // Empty while the cluster runs; otherwise why it does not, beginning with "PostgreSQL is
    // not installed: " where the server's binaries are missing (the tests skip with it).
    const std::string& unavailable() const { return unavailable_; }

    // The URL of a database of the cluster, as libpq and the server's --database read it.
    std::string url(const std::string& database = "postgres") const;

    // Creates an empty database with a fresh name and returns the name.
    std::string createDatabase();
    // Drops it, closing any connection still open to it.
    void dropDatabase(const std::string& name);

private:
    PostgresTestCluster(std::filesystem::path folder, bool owned);

    std::filesystem::path folder_;  // the socket and the data; removed on destruction when owned_
    bool owned_ = false;
    std::string unavailable_;
};

}  // namespace server_test_support
