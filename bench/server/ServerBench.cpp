// Load on loopback against the reference server: the games list (players with 8 and with 100
// games) and the Full Primary turn report, with 64, 1,000 and 5,000 concurrent kept-alive
// connections. The clients run in a process of their own (this program started again with
// --load-client), driven by a few epoll threads, so they share no thread or allocator with
// the server.
//
// Every run is measured beside its reference, interleaved: in each iteration the same load
// (same connections, same requests) is sent to the same HTTP front answering a constant
// reply of the real reply's size, and to the real server, in alternating order. Counters:
//   rps, p99_ms           the server's replies per second and 99th-percentile latency
//   const_rps, const_p99_ms  the same for the constant reply
//   ratio                 rps / const_rps of the same iteration
//   starved, fewest       connections that got no reply during the run; fewest replies of one
//   failures              error statuses, refusals or lost connections (server and constant)
// Those runs send each connection's next request as soon as its reply is in, so they show the
// most the server can do, and their latency is only connections / rate. The *Paced runs
// measure latency as players meet it: each connection starts one request a second, at a
// phase of its own drawn at random over the second, so the connections do not send in
// synchronised bursts (the server alone; counters rps, p50_ms, p99_ms, starved, failures).
// Turn-report loads make each connection's first game before the clock starts.
// Use --benchmark_repetitions for medians; each run is a few seconds and stops by itself.

#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "HttpServer.hpp"
#include "LoadClient.hpp"
#include "LoadProcess.hpp"
#include "Router.hpp"
#include "Server.hpp"

namespace {

using namespace bench_server;
using caucora::server::HttpRequest;
using caucora::server::HttpResponse;

// Long enough that, served in turn, every connection can be answered more than once: a
// saturated run of 5,000 connections queues each request behind thousands of others.
double runSeconds(int connections) { return std::max(2.0, connections / 1000.0); }
constexpr int kClientThreads = 4;

// The reference server with its players, and the constant-reply front beside it.
struct Setup {
    Setup() {
        folder = std::filesystem::temp_directory_path() / ("caucora-bench-" + std::to_string(std::random_device{}()));
        caucora::server::ServerConfig config;
        config.dataFolder = folder;
        config.port = 0;
        config.botSeed = 7;
        config.matchWindowSeconds = 0;
        config.attempts = {0, 0};  // the setup signs up hundreds of players from one address
        server = std::make_unique<caucora::server::Server>(config);
        const int port = server->start();

        list8 = signUpPlayers(port, "list8-", 256, 8);
        list100 = signUpPlayers(port, "list100-", 64, 100);
        reporters = signUpPlayers(port, "report-", 256, 0);
        BlockingClient client(port);
        list8Reply = client.post("/game/getMyGames", listBody(list8.front()), list8.front().token);
        list100Reply = client.post("/game/getMyGames", listBody(list100.front()), list100.front().token);
        const std::string game = jsonText(client.post("/game/createGame", newGameBody(reporters.front()),
                                                      reporters.front().token),
                                          "game_id");
        reportReply = client.post("/game/turnChange_After_WrongAnswer", reportBody(reporters.front(), game),
                                  reporters.front().token);
        list8File = writePlayersFile(folder / "list8-players.txt", list8);
        list100File = writePlayersFile(folder / "list100-players.txt", list100);
        reportersFile = writePlayersFile(folder / "report-players.txt", reporters);

        // The same front, threads and limits as the server's, answering a constant reply.
        caucora::server::HttpService service;
        service.handle = [this](const HttpRequest&) {
            return HttpResponse{200, "application/json; charset=utf-8", *constantReply.load(std::memory_order_acquire)};
        };
        service.refuse = [](int status) { return caucora::server::Router::errorReply(status); };
        constant = std::make_unique<caucora::server::HttpServer>(std::move(service), config.http, config.ioThreads,
                                                                 config.threads);
        constantPort = constant->listen("127.0.0.1", 0);
        constant->start();
    }

    ~Setup() {
        constant.reset();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static std::string listBody(const Player& p) { return "{\"user_id\":\"" + p.userId + "\",\"appid\":\"2\"}"; }
    static std::string reportBody(const Player& p, const std::string& game) {
        return "{\"user_id\":\"" + p.userId + "\",\"appid\":\"2\",\"game_id\":\"" + game +
               "\",\"score\":\"0\",\"state_id\":\"\",\"rightOrwrong\":\"1\",\"category_id\":\"3\",\"completeBit\":\"0\","
               "\"game_mode\":\"1\",\"game_time\":\"0\",\"result_bit\":\"0\",\"correct_incorrect_stat\":[{}],"
               "\"all_state_completed\":\"0\",\"build_number\":\"1\",\"version_number\":\"1.0\"}";
    }

    std::filesystem::path folder;
    std::unique_ptr<caucora::server::Server> server;
    std::vector<Player> list8, list100, reporters;
    std::string list8Reply, list100Reply, reportReply;
    std::string list8File, list100File, reportersFile;
    std::unique_ptr<caucora::server::HttpServer> constant;
    std::atomic<const std::string*> constantReply{nullptr};
    int constantPort = 0;
};

Setup& setup() {
    static Setup s;
    return s;
}

void measure(benchmark::State& state, LoadKind kind, int connections, const std::vector<Player>& players,
             const std::string& playersFile, const std::string& constantText) {
    Setup& s = setup();
    static bool serverFirst = false;
    for (auto _ : state) {
        LoadPlan plan;
        plan.connections = connections;
        plan.seconds = runSeconds(connections);
        plan.threads = kClientThreads;
        plan.kind = kind;
        plan.players = players;
        LoadResult reference, measured;
        auto runReference = [&] {
            s.constantReply.store(&constantText, std::memory_order_release);
            plan.port = s.constantPort;
            reference = runLoadProcess(plan, playersFile);
        };
        auto runServer = [&] {
            plan.port = s.server->port();
            measured = runLoadProcess(plan, playersFile);
        };
        serverFirst = !serverFirst;
        if (serverFirst) {
            runServer();
            runReference();
        } else {
            runReference();
            runServer();
        }
        state.SetIterationTime(measured.seconds);
        const double rps = measured.replies / measured.seconds;
        const double constRps = reference.replies / reference.seconds;
        state.counters["rps"] = rps;
        state.counters["p99_ms"] = measured.p99Us / 1000.0;
        state.counters["const_rps"] = constRps;
        state.counters["const_p99_ms"] = reference.p99Us / 1000.0;
        state.counters["ratio"] = constRps > 0 ? rps / constRps : 0.0;
        state.counters["starved"] = measured.starved + (connections - measured.connected);
        state.counters["const_starved"] = reference.starved + (connections - reference.connected);
        state.counters["fewest"] = static_cast<double>(measured.fewestReplies);
        state.counters["failures"] = static_cast<double>(measured.failures + reference.failures);
    }
}

constexpr double kPacedSeconds = 3.0;
constexpr double kPacedPeriod = 1.0;

void measurePaced(benchmark::State& state, LoadKind kind, int connections, const std::vector<Player>& players,
                  const std::string& playersFile) {
    Setup& s = setup();
    for (auto _ : state) {
        LoadPlan plan;
        plan.port = s.server->port();
        plan.connections = connections;
        plan.seconds = kPacedSeconds;
        plan.threads = kClientThreads;
        plan.kind = kind;
        plan.period = kPacedPeriod;
        plan.players = players;
        const LoadResult measured = runLoadProcess(plan, playersFile);
        state.SetIterationTime(measured.seconds);
        state.counters["rps"] = measured.replies / measured.seconds;
        state.counters["p50_ms"] = measured.p50Us / 1000.0;
        state.counters["p99_ms"] = measured.p99Us / 1000.0;
        state.counters["starved"] = measured.starved + (connections - measured.connected);
        state.counters["failures"] = static_cast<double>(measured.failures);
    }
}

void BM_GamesListPaced(benchmark::State& state) {
    Setup& s = setup();
    const bool hundred = state.range(0) == 100;
    measurePaced(state, LoadKind::GamesList, static_cast<int>(state.range(1)), hundred ? s.list100 : s.list8,
                 hundred ? s.list100File : s.list8File);
}

void BM_TurnReportPaced(benchmark::State& state) {
    Setup& s = setup();
    measurePaced(state, LoadKind::TurnReport, static_cast<int>(state.range(0)), s.reporters, s.reportersFile);
}

void BM_GamesList(benchmark::State& state) {
    Setup& s = setup();
    const bool hundred = state.range(0) == 100;
    measure(state, LoadKind::GamesList, static_cast<int>(state.range(1)), hundred ? s.list100 : s.list8,
            hundred ? s.list100File : s.list8File, hundred ? s.list100Reply : s.list8Reply);
}

void BM_TurnReport(benchmark::State& state) {
    Setup& s = setup();
    measure(state, LoadKind::TurnReport, static_cast<int>(state.range(0)), s.reporters, s.reportersFile,
            s.reportReply);
}

}  // namespace

namespace {
// Every load run: one iteration of its own length, timed by the run itself.
void asLoadRuns(benchmark::internal::Benchmark* run) {
    run->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}
void listRuns(benchmark::internal::Benchmark* run) {
    run->ArgNames({"games", "connections"})->ArgsProduct({{8, 100}, {64, 1000, 5000}});
    asLoadRuns(run);
}
void reportRuns(benchmark::internal::Benchmark* run) {
    run->ArgNames({"connections"})->Args({64})->Args({1000})->Args({5000});
    asLoadRuns(run);
}
}  // namespace

BENCHMARK(BM_GamesList)->Apply(listRuns);
BENCHMARK(BM_TurnReport)->Apply(reportRuns);
BENCHMARK(BM_GamesListPaced)->Apply(listRuns);
BENCHMARK(BM_TurnReportPaced)->Apply(reportRuns);

int main(int argc, char** argv) { return bench_server::loadBenchmarkMain(argc, argv); }
