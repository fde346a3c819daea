// Load on loopback with 64 concurrent keep-alive connections, one client thread each, for a
// fixed time per run: the games list and the turn report of the reference server, and for
// reference the same HTTP library answering a constant reply of the games list's size.
// Each run reports requests per second ("rps") and the 99th-percentile latency ("p99_us").
// Every load is bounded (a few seconds, loopback only) and stops by itself.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Server.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kConnections = 64;
constexpr auto kRunTime = std::chrono::seconds(3);

std::string field(const std::string& body, const char* name) {
    rapidjson::Document d;
    d.Parse(body.c_str());
    if (!d.IsObject() || !d.HasMember(name) || !d[name].IsString()) return {};
    return d[name].GetString();
}

std::string userBody(const std::string& id) { return "{\"user_id\":\"" + id + "\",\"appid\":\"2\"}"; }

std::string newGameBody(const std::string& id) {
    return "{\"user_id\":\"" + id + "\",\"candidate_id\":\"1\",\"facebook_id\":\"\",\"game_mode\":\"1\",\"appid\":\"2\"}";
}

std::string reportBody(const std::string& user, const std::string& game, bool right) {
    return "{\"user_id\":\"" + user + "\",\"appid\":\"2\",\"game_id\":\"" + game + "\",\"score\":\"0\",\"state_id\":\"\","
           "\"rightOrwrong\":\"" + (right ? "1" : "0") + "\",\"category_id\":\"3\",\"completeBit\":\"0\","
           "\"game_mode\":\"1\",\"game_time\":\"0\",\"result_bit\":\"0\",\"correct_incorrect_stat\":[{}],"
           "\"all_state_completed\":\"0\",\"build_number\":\"1\",\"version_number\":\"1.0\"}";
}

// The reference server with 64 players, each with a few games against bots.
struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("caucora-bench-" + std::to_string(std::random_device{}()));
        caucora::server::ServerConfig config;
        config.dataFolder = folder;
        config.port = 0;
        config.botSeed = 7;
        config.matchWindowSeconds = 0;
        config.threads = kConnections;
        server = std::make_unique<caucora::server::Server>(config);
        server->start();
        httplib::Client client("127.0.0.1", server->port());
        for (int i = 0; i < kConnections; ++i) {
            const std::string email = "bench" + std::to_string(i) + "@example.com";
            auto r = client.Post("/user/register",
                                 "{\"email\":\"" + email + "\",\"candidate_id\":\"1\",\"loginwith\":\"0\",\"appid\":\"2\"}",
                                 "application/json");
            users.push_back(field(r->body, "user_id"));
            sessions.push_back({{"Authorization", "Bearer " + field(r->body, "session_token")}});
            for (int g = 0; g < 8; ++g) {
                client.Post("/game/createGame", sessions.back(), newGameBody(users.back()), "application/json");
            }
        }
        listReply = client.Post("/game/getMyGames", sessions.front(), userBody(users.front()), "application/json")->body;

        constant.new_task_queue = [] { return new httplib::ThreadPool(kConnections); };
        constant.set_keep_alive_max_count(100000);
        constant.set_tcp_nodelay(true);
        constant.Post("/constant", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(listReply, "application/json; charset=utf-8");
        });
        constantPort = constant.bind_to_any_port("127.0.0.1");
        constantThread = std::thread([this] { constant.listen_after_bind(); });
        while (!constant.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Fixture() {
        constant.stop();
        constantThread.join();
        server.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<caucora::server::Server> server;
    std::vector<std::string> users;
    std::vector<httplib::Headers> sessions;  // by user, as their sign-up handed them out
    std::string listReply;
    httplib::Server constant;
    int constantPort = 0;
    std::thread constantThread;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// One request of a connection: returns false when the sample should not count.
using Request = std::function<bool(httplib::Client&)>;
using RequestFactory = std::function<Request(int connection)>;

void runLoad(benchmark::State& state, int port, const RequestFactory& makeRequest) {
    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(kConnections);
        std::atomic<bool> go{false};
        std::atomic<long> errors{0};
        std::vector<std::thread> threads;
        Clock::time_point end;
        for (int c = 0; c < kConnections; ++c) {
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                // Each connection is one player's client, signed in.
                client.set_default_headers(fixture().sessions[static_cast<size_t>(c)]);
                Request request = makeRequest(c);
                auto& mine = latencies[static_cast<size_t>(c)];
                mine.reserve(200000);
                while (!go.load()) std::this_thread::yield();
                while (Clock::now() < end) {
                    const auto t0 = Clock::now();
                    const bool counted = request(client);
                    const auto t1 = Clock::now();
                    if (counted) {
                        mine.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                    } else {
                        ++errors;
                    }
                }
            });
        }
        const auto start = Clock::now();
        end = start + kRunTime;
        go = true;
        for (auto& t : threads) t.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> all;
        for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
        std::sort(all.begin(), all.end());
        state.SetIterationTime(seconds);
        state.counters["rps"] = static_cast<double>(all.size()) / seconds;
        state.counters["p99_us"] = all.empty() ? 0.0 : all[all.size() * 99 / 100];
        state.counters["uncounted"] = static_cast<double>(errors.load());
    }
}

bool ok(const httplib::Result& r) { return r && r->status == 200; }

void BM_ConstantReply(benchmark::State& state) {
    Fixture& f = fixture();
    runLoad(state, f.constantPort, [&](int c) {
        const std::string text = userBody(f.users[static_cast<size_t>(c)]);
        return [text](httplib::Client& client) { return ok(client.Post("/constant", text, "application/json")); };
    });
}

void BM_GamesList(benchmark::State& state) {
    Fixture& f = fixture();
    runLoad(state, f.server->port(), [&](int c) {
        const std::string text = userBody(f.users[static_cast<size_t>(c)]);
        return [text](httplib::Client& client) {
            auto r = client.Post("/game/getMyGames", text, "application/json");
            return ok(r) && r->body.find("\"successCode\":1") != std::string::npos;
        };
    });
}

// A Full Primary turn report, right and wrong in turn; a wrong answer lets the bot play at
// once. When a game ends the connection starts a new one (not counted as a report).
void BM_TurnReport(benchmark::State& state) {
    Fixture& f = fixture();
    runLoad(state, f.server->port(), [&](int c) {
        struct Player {
            std::string user, game;
            bool right = false;
        };
        auto p = std::make_shared<Player>();
        p->user = f.users[static_cast<size_t>(c)];
        return [p](httplib::Client& client) {
            if (p->game.empty()) {
                auto r = client.Post("/game/createGame", newGameBody(p->user), "application/json");
                if (ok(r)) p->game = field(r->body, "game_id");
                return false;
            }
            p->right = !p->right;
            auto r = client.Post("/game/turnChange_After_WrongAnswer", reportBody(p->user, p->game, p->right),
                                 "application/json");
            if (!ok(r)) return false;
            if (r->body.find("\"successCode\":1") == std::string::npos ||
                r->body.find("\"game_status\":\"1\"") != std::string::npos) {
                p->game.clear();
            }
            return true;
        };
    });
}

}  // namespace

BENCHMARK(BM_ConstantReply)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamesList)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnReport)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
