/*
 * Runs the cluster script as a child process and turns its exit status into an object, an
 * exception or an "unavailable" text. start() makes a folder and owns it, attach() only looks at
 * files in a folder it is given, and the destructor stops the cluster only in the first case.
 * Databases are created and dropped over short-lived libpqxx connections to the default database,
 * reached through the socket in folder_.
 */
#include "PostgresTestCluster.hpp"

#include <pqxx/pqxx>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "ChildProcess.hpp"

namespace server_test_support {

namespace {

constexpr int kNotInstalled = 3;  // the script's status when PostgreSQL is missing

// Runs scripts/pg-test-cluster (no shell) and collects what it prints on either stream.
ChildRun runClusterScript(const std::string& command, const std::filesystem::path& folder) {
    return runToEnd({CAUCORA_PG_TEST_CLUSTER_SCRIPT, command, folder.string()}, true);
}

// A file that cannot be opened reads as an empty string, which start() takes as "no reason given".
// Line ends at the end of the text are cut, so the reason fits into a skip message.
std::string readFile(const std::filesystem::path& file) {
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        char buffer[1024];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Each byte gives two digits, high half first: 0x3f becomes "3f", so randomHex(8) returns 16
// characters.
std::string randomHex(int bytes) {
    static const char* digits = "0123456789abcdef";
    std::random_device device;
    std::string hex;
    for (int i = 0; i < bytes; ++i) {
        const unsigned b = device() & 0xffu;
        hex += digits[b >> 4];
        hex += digits[b & 0xfu];
    }
    return hex;
}

}  // namespace

PostgresTestCluster::PostgresTestCluster(std::filesystem::path folder, bool owned)
    : folder_(std::move(folder)), owned_(owned) {}

std::unique_ptr<PostgresTestCluster> PostgresTestCluster::start() {
    std::string pattern = (std::filesystem::temp_directory_path() / "caucora-pg-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` is the real folder from
    // here on.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    // The owning object exists before the script runs, so that when the start fails and the
    // exception leaves, its destructor still runs "stop" on the folder.
    std::unique_ptr<PostgresTestCluster> cluster(new PostgresTestCluster(pattern, true));
    const ChildRun run = runClusterScript("start", cluster->folder_);
    if (run.status == kNotInstalled) {
        cluster->unavailable_ = readFile(cluster->folder_ / "unavailable");
        if (cluster->unavailable_.empty()) cluster->unavailable_ = run.output;
    } else if (run.status != 0) {
        throw std::runtime_error("the PostgreSQL test cluster did not start:\n" + run.output);
    }
    return cluster;
}

std::unique_ptr<PostgresTestCluster> PostgresTestCluster::attach(const std::filesystem::path& folder) {
    std::unique_ptr<PostgresTestCluster> cluster(new PostgresTestCluster(folder, false));
    std::error_code error;
    // The error_code overloads return false instead of throwing, so a folder that cannot be looked
    // into ends up as unavailable, not as an exception.
    if (std::filesystem::exists(folder / "unavailable", error)) {
        cluster->unavailable_ = readFile(folder / "unavailable");
    } else if (!std::filesystem::exists(folder / "data" / "postmaster.pid", error)) {
        cluster->unavailable_ = "no PostgreSQL test cluster runs in " + folder.string() +
                                " (scripts/pg-test-cluster start " + folder.string() + " starts one)";
    }
    return cluster;
}

PostgresTestCluster::~PostgresTestCluster() {
    if (!owned_) return;
    try {
        runClusterScript("stop", folder_);
    } catch (...) {
        // Nothing more to do from a destructor: the next start in a folder clears what is left.
    }
}

std::string PostgresTestCluster::url(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + folder_.string() + "&user=postgres";
}

std::string PostgresTestCluster::createDatabase() {
    const std::string name = "caucora_test_" + randomHex(8);
    pqxx::connection connection(url());
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block, hence
    // nontransaction here and in dropDatabase().
    pqxx::nontransaction work(connection);
    work.exec("CREATE DATABASE " + work.quote_name(name));
    return name;
}

void PostgresTestCluster::dropDatabase(const std::string& name) {
    // Connects to the default database, because a session cannot drop the database it is connected
    // to.
    pqxx::connection connection(url());
    pqxx::nontransaction work(connection);
    work.exec("DROP DATABASE IF EXISTS " + work.quote_name(name) + " WITH (FORCE)");
}

}  // namespace server_test_support
