#include "PostgresTestCluster.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace server_test_support {

namespace {

constexpr int kNotInstalled = 3;  // the script's status when PostgreSQL is missing

struct ScriptRun {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs scripts/pg-test-cluster with an argument vector (no shell) and collects what it prints.
ScriptRun runClusterScript(const std::string& command, const std::filesystem::path& folder) {
    std::vector<std::string> words{CAUCORA_PG_TEST_CLUSTER_SCRIPT, command, folder.string()};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ScriptRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned != 0) throw std::system_error(spawned, std::generic_category(), std::string("cannot run ") + argv[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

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
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    std::unique_ptr<PostgresTestCluster> cluster(new PostgresTestCluster(pattern, true));
    const ScriptRun run = runClusterScript("start", cluster->folder_);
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
    pqxx::nontransaction work(connection);
    work.exec("CREATE DATABASE " + work.quote_name(name));
    return name;
}

void PostgresTestCluster::dropDatabase(const std::string& name) {
    pqxx::connection connection(url());
    pqxx::nontransaction work(connection);
    work.exec("DROP DATABASE IF EXISTS " + work.quote_name(name) + " WITH (FORCE)");
}

}  // namespace server_test_support
