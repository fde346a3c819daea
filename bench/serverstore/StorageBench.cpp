// The storage side of the reference server under load on loopback, 64 keep-alive connections
// with one client thread each, a fixed time per run:
//   - ConstantReply: the same HTTP library answering a fixed games-list text (the reference);
//   - GamesList/10, /100, /1000: the games list of players with 10, 100 and 1,000 games (the
//     list holds at most 100, so /100 and /1000 send replies of the same size);
//   - TurnReport: Full Primary turn reports, right and wrong in turn;
//   - GamesList1000Over10/cache:1 and /cache:0: the lists of players with 1,000 and with 10
//     games measured in turn within each iteration ("ratio" = rps1000 / rps10), on the server
//     as it runs (the lists kept until they change) and on one built with that cache off.
// Each run reports requests per second ("rps") and the 99th-percentile latency ("p99_us").
// Run with --benchmark_enable_random_interleaving=true so that the other ratios compare runs
// taken side by side on a shared machine.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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

struct Player {
    std::string id;
    httplib::Headers session;
};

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

bool ok(const httplib::Result& r) { return r && r->status == 200; }

// The server with players of 10, 100 and 1,000 games against bots, and the constant server.
struct Fixture {
    explicit Fixture(bool cacheLists) {
        folder = std::filesystem::temp_directory_path() / ("caucora-storage-bench-" + std::to_string(std::random_device{}()));
        caucora::server::ServerConfig config;
        config.dataFolder = folder;
        config.port = 0;
        config.botSeed = 7;
        config.matchWindowSeconds = 0;
        config.threads = kConnections;
        config.cacheGamesLists = cacheLists;
        server = std::make_unique<caucora::server::Server>(config);
        server->start();
        for (int games : {10, 100, 1000}) players[games] = makePlayers(games, games == 10 ? kConnections : 16);
        httplib::Client client("127.0.0.1", server->port());
        const Player& p = players[10].front();
        listReply = client.Post("/game/getMyGames", p.session, userBody(p.id), "application/json")->body;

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

    // `count` players with `games` games each, the games made in parallel. A burst of new
    // connections can overflow the listen queue, so a request without a reply is sent again.
    std::vector<Player> makePlayers(int games, int count) {
        const auto send = [](httplib::Client& client, const std::string& path, const httplib::Headers& headers,
                             const std::string& text) {
            for (;;) {
                if (auto r = client.Post(path.c_str(), headers, text, "application/json")) return r->body;
            }
        };
        std::vector<Player> made(static_cast<size_t>(count));
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", server->port());
                std::string email = std::to_string(games);
                email.append("-").append(std::to_string(i)).append("@example.com");
                const std::string reply = send(client, "/user/register", {},
                                               "{\"email\":\"" + email +
                                                   "\",\"candidate_id\":\"1\",\"loginwith\":\"0\",\"appid\":\"2\"}");
                Player& p = made[static_cast<size_t>(i)];
                p.id = field(reply, "user_id");
                p.session = {{"Authorization", "Bearer " + field(reply, "session_token")}};
                for (int g = 0; g < games; ++g) send(client, "/game/createGame", p.session, newGameBody(p.id));
            });
        }
        for (auto& t : threads) t.join();
        return made;
    }

    std::filesystem::path folder;
    std::unique_ptr<caucora::server::Server> server;
    std::map<int, std::vector<Player>> players;  // by their number of games
    std::string listReply;
    httplib::Server constant;
    int constantPort = 0;
    std::thread constantThread;
};

// The server as it runs, with the lists cache on; and one with it off, made only when asked for.
Fixture& fixture(bool cacheLists = true) {
    if (cacheLists) {
        static Fixture on(true);
        return on;
    }
    static Fixture off(false);
    return off;
}

// One request of a connection: returns false when the sample should not count.
using Request = std::function<bool(httplib::Client&)>;
using RequestFactory = std::function<Request(int connection)>;

struct LoadFigures {
    double seconds = 0;
    double rps = 0;
    double p99Us = 0;
    long uncounted = 0;
};

// One run of kRunTime on kConnections connections.
LoadFigures loadOnce(int port, const RequestFactory& makeRequest) {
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
    return LoadFigures{seconds, static_cast<double>(all.size()) / seconds,
                       all.empty() ? 0.0 : all[all.size() * 99 / 100], errors.load()};
}

void runLoad(benchmark::State& state, int port, const RequestFactory& makeRequest) {
    for (auto _ : state) {
        const LoadFigures f = loadOnce(port, makeRequest);
        state.SetIterationTime(f.seconds);
        state.counters["rps"] = f.rps;
        state.counters["p99_us"] = f.p99Us;
        state.counters["uncounted"] = static_cast<double>(f.uncounted);
    }
}

void BM_ConstantReply(benchmark::State& state) {
    Fixture& f = fixture();
    runLoad(state, f.constantPort, [&](int c) {
        const Player p = f.players[10][static_cast<size_t>(c)];
        return [p](httplib::Client& client) {
            return ok(client.Post("/constant", p.session, userBody(p.id), "application/json"));
        };
    });
}

// The list of a player of `players` as the client asks for it; a reply that is not a full
// list is not counted.
RequestFactory listRequests(const std::vector<Player>& players) {
    return [&players](int c) {
        const Player p = players[static_cast<size_t>(c) % players.size()];
        return Request([p](httplib::Client& client) {
            auto r = client.Post("/game/getMyGames", p.session, userBody(p.id), "application/json");
            return ok(r) && r->body.find("\"successCode\":1") != std::string::npos;
        });
    };
}

void BM_GamesList(benchmark::State& state) {
    Fixture& f = fixture();
    runLoad(state, f.server->port(), listRequests(f.players[static_cast<int>(state.range(0))]));
}

// The lists of players with 1,000 and with 10 games, in alternating order within each
// iteration, so that both sides of the ratio meet the same machine.
void BM_GamesList1000Over10(benchmark::State& state) {
    Fixture& f = fixture(state.range(0) != 0);
    static bool manyFirst = false;
    for (auto _ : state) {
        LoadFigures many, few;
        manyFirst = !manyFirst;
        if (manyFirst) {
            many = loadOnce(f.server->port(), listRequests(f.players[1000]));
            few = loadOnce(f.server->port(), listRequests(f.players[10]));
        } else {
            few = loadOnce(f.server->port(), listRequests(f.players[10]));
            many = loadOnce(f.server->port(), listRequests(f.players[1000]));
        }
        state.SetIterationTime(many.seconds);
        state.counters["rps1000"] = many.rps;
        state.counters["rps10"] = few.rps;
        state.counters["p99_us_1000"] = many.p99Us;
        state.counters["ratio"] = few.rps > 0 ? many.rps / few.rps : 0.0;
        state.counters["uncounted"] = static_cast<double>(many.uncounted + few.uncounted);
    }
}

// A Full Primary turn report, right and wrong in turn; a wrong answer lets the bot play at
// once. When a game ends the connection starts a new one (not counted as a report); a refused
// report is not counted either.
void BM_TurnReport(benchmark::State& state) {
    Fixture& f = fixture();
    runLoad(state, f.server->port(), [&](int c) {
        struct Turn {
            Player player;
            std::string game;
            bool right = false;
        };
        auto t = std::make_shared<Turn>();
        t->player = f.players[10][static_cast<size_t>(c)];
        return [t](httplib::Client& client) {
            if (t->game.empty()) {
                auto r = client.Post("/game/createGame", t->player.session, newGameBody(t->player.id), "application/json");
                if (ok(r)) t->game = field(r->body, "game_id");
                return false;
            }
            t->right = !t->right;
            auto r = client.Post("/game/turnChange_After_WrongAnswer", t->player.session,
                                 reportBody(t->player.id, t->game, t->right), "application/json");
            if (!ok(r)) return false;
            const bool done = r->body.find("\"successCode\":1") != std::string::npos;
            if (!done || r->body.find("\"game_status\":\"1\"") != std::string::npos) t->game.clear();
            return done;
        };
    });
}

}  // namespace

BENCHMARK(BM_ConstantReply)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamesList)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnReport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamesList1000Over10)->ArgName("cache")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
