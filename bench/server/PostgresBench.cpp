// Full Primary turn reports per second of the reference server on PostgreSQL, as one process
// and as two processes sharing one database, beside the same server on SQLite, measured in
// the same run. Every server is the built caucora-server in a process of its own; the
// PostgreSQL ones use a throw-away cluster that this program starts (scripts/pg-test-cluster)
// and removes. The load is the epoll client of bench_server in processes of their own: 256
// kept-alive connections, each sending its next report as soon as its reply is in, in a game
// of its own against a bot; for two servers, two load processes of 128 connections run at
// once, one on each.
//
// In each iteration the three servers take the same load in turn, the order rotating from one
// iteration to the next. Counters:
//   sqlite_rps, pg1_rps, pg2_rps     replies per second: SQLite, PostgreSQL with one process
//                                    and with two processes (the two summed)
//   pg1_ratio, pg2_ratio             pg1_rps / sqlite_rps and pg2_rps / sqlite_rps
//   sqlite_p99_ms, pg1_p99_ms, pg2_p99_ms  99th-percentile latency (for two: the larger)
//   starved, failures                all three together: connections that got no reply, and
//                                    error statuses, refusals or connections lost
// Use --benchmark_repetitions for medians; each iteration takes three runs of a few seconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchPlayers.hpp"
#include "BlockingClient.hpp"
#include "LoadClient.hpp"
#include "LoadProcess.hpp"
#include "PostgresTestCluster.hpp"
#include "ServerProcess.hpp"

namespace {

using namespace bench_server;
using server_test_support::PostgresTestCluster;
using server_test_support::ServerProcess;

constexpr int kConnections = 256;
constexpr double kRunSeconds = 3.0;
constexpr int kClientThreads = 4;

// As bench_server runs its server: repeatable bots, every random opponent a bot, no attempt
// limits (the setup signs up hundreds of players from one address).
const std::vector<std::string> kServerOptions{"--bot-seed", "7", "--match-window", "0", "--account-attempts", "0",
                                              "--address-attempts", "0"};

std::vector<std::string> withDatabase(const std::string& url) {
    std::vector<std::string> options = kServerOptions;
    options.insert(options.end(), {"--database", url});
    return options;
}

// One server configuration under load: its processes and, for each, the players its
// connections play as.
struct Servers {
    std::vector<std::unique_ptr<ServerProcess>> processes;
    std::vector<std::string> playerFiles;  // one per process
};

struct Setup {
    Setup() {
        folder = std::filesystem::temp_directory_path() / ("caucora-pgbench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        cluster = PostgresTestCluster::start();
        if (!cluster->unavailable().empty()) return;

        sqlite = start({{"sqlite", kServerOptions}});
        onePostgres = start({{"pg1", withDatabase(cluster->url(cluster->createDatabase()))}});
        const std::string shared = cluster->url(cluster->createDatabase());
        twoPostgres = start({{"pg2a", withDatabase(shared)}, {"pg2b", withDatabase(shared)}});
    }

    ~Setup() {
        sqlite.processes.clear();
        onePostgres.processes.clear();
        twoPostgres.processes.clear();
        cluster.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Starts the processes (one data folder each), signs kConnections players up on the first
    // and deals them out to the processes in equal shares.
    Servers start(const std::vector<std::pair<std::string, std::vector<std::string>>>& processes) {
        Servers s;
        for (const auto& [name, options] : processes) {
            s.processes.push_back(std::make_unique<ServerProcess>(folder / name, options));
        }
        const std::vector<Player> players = signUpPlayers(s.processes.front()->port(), processes.front().first + "-", kConnections);
        const size_t share = players.size() / processes.size();
        for (size_t p = 0; p < processes.size(); ++p) {
            const std::vector<Player> mine(players.begin() + static_cast<std::ptrdiff_t>(p * share),
                                           players.begin() + static_cast<std::ptrdiff_t>((p + 1) * share));
            s.playerFiles.push_back(writePlayersFile(folder / (processes[p].first + "-players.txt"), mine));
        }
        return s;
    }

    std::filesystem::path folder;
    std::unique_ptr<PostgresTestCluster> cluster;
    Servers sqlite, onePostgres, twoPostgres;
};

Setup& setup() {
    static Setup s;
    return s;
}

// The load of kConnections connections, split evenly over the configuration's processes and
// run on all of them at once; replies per second are summed, the worst p99 kept.
struct Figures {
    double rps = 0;
    double p99Ms = 0;
    long starved = 0;
    long failures = 0;
};

Figures runOn(const Servers& servers) {
    const size_t count = servers.processes.size();
    std::vector<LoadResult> results(count);
    std::vector<std::thread> loads;
    for (size_t p = 0; p < count; ++p) {
        loads.emplace_back([&, p] {
            LoadPlan plan;
            plan.port = servers.processes[p]->port();
            plan.connections = kConnections / static_cast<int>(count);
            plan.seconds = kRunSeconds;
            plan.threads = kClientThreads;
            plan.kind = LoadKind::TurnReport;
            results[p] = runLoadProcess(plan, servers.playerFiles[p]);
        });
    }
    for (auto& t : loads) t.join();
    Figures f;
    for (const LoadResult& r : results) {
        f.rps += r.seconds > 0 ? r.replies / r.seconds : 0.0;
        f.p99Ms = std::max(f.p99Ms, r.p99Us / 1000.0);
        f.starved += r.starved + (kConnections / static_cast<long>(count) - r.connected);
        f.failures += r.failures;
    }
    return f;
}

void BM_TurnReportSqliteAndPostgres(benchmark::State& state) {
    Setup& s = setup();
    if (!s.cluster->unavailable().empty()) {
        state.SkipWithError(s.cluster->unavailable().c_str());
        return;
    }
    static int rotation = 0;
    for (auto _ : state) {
        std::array<Figures, 3> figures;  // SQLite, PostgreSQL one process, two processes
        const std::array<const Servers*, 3> servers{&s.sqlite, &s.onePostgres, &s.twoPostgres};
        for (int k = 0; k < 3; ++k) {
            const int which = (rotation + k) % 3;
            figures[static_cast<size_t>(which)] = runOn(*servers[static_cast<size_t>(which)]);
        }
        rotation = (rotation + 1) % 3;
        state.SetIterationTime(3 * kRunSeconds);
        const auto& [sqlite, one, two] = figures;
        state.counters["sqlite_rps"] = sqlite.rps;
        state.counters["pg1_rps"] = one.rps;
        state.counters["pg2_rps"] = two.rps;
        state.counters["pg1_ratio"] = sqlite.rps > 0 ? one.rps / sqlite.rps : 0.0;
        state.counters["pg2_ratio"] = sqlite.rps > 0 ? two.rps / sqlite.rps : 0.0;
        state.counters["sqlite_p99_ms"] = sqlite.p99Ms;
        state.counters["pg1_p99_ms"] = one.p99Ms;
        state.counters["pg2_p99_ms"] = two.p99Ms;
        state.counters["starved"] = static_cast<double>(sqlite.starved + one.starved + two.starved);
        state.counters["failures"] = static_cast<double>(sqlite.failures + one.failures + two.failures);
    }
}

}  // namespace

BENCHMARK(BM_TurnReportSqliteAndPostgres)
    ->ArgName("connections")
    ->Arg(kConnections)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_server::loadBenchmarkMain(argc, argv); }
