// Turn reports for a while from many connections: the write-ahead log stays under 64 MiB the
// whole time. CI runs it for a few seconds; CAUCORA_SOAK_SECONDS=300 runs the long soak, whose
// per-second report rates and log sizes it prints.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

class WalSoak : public ServerTest {};

// An unset variable, text that atoi reads as 0, or a negative number all give the short run of 3
// seconds.
int soakSeconds() {
    const char* text = std::getenv("CAUCORA_SOAK_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 3;
}

// Sixteen clients play games without pause while this thread samples the log's size once a second;
// the counters are atomic because the clients share them.
TEST_F(WalSoak, TheLogStaysUnder64MiBWhileReportsKeepComing) {
    config.matchWindowSeconds = 0;
    config.threads = 32;
    config.verbose = false;
    startServer();
    constexpr int kConnections = 16;
    std::vector<std::string> ids;
    for (int i = 0; i < kConnections; ++i) ids.push_back(registerEmail("soak" + std::to_string(i) + "@example.com"));

    std::atomic<bool> stop{false};
    std::atomic<long> reports{0};
    std::atomic<long> refused{0};
    std::atomic<long> unanswered{0};  // e.g. a connection of the first burst dropped by the listen queue
    std::vector<std::thread> threads;
    for (int i = 0; i < kConnections; ++i) {
        threads.emplace_back([&, i] {
            const std::string& me = ids[static_cast<size_t>(i)];
            httplib::Client client("127.0.0.1", server->port());
            client.set_tcp_nodelay(true);
            const auto headers = bearer(sessionOf(me));
            // Empty means this client needs a new game, which the next pass of the loop creates.
            std::string game;
            bool right = false;
            while (!stop) {
                if (game.empty()) {
                    auto r = client.Post("/game/createGame", headers,
                                         body({{"user_id", me}, {"candidate_id", "1"}, {"game_mode", "1"}}),
                                         "application/json");
                    // A missing reply is only counted and the request tried again; a reply without
                    // a game_id counts as refused.
                    if (!r) {
                        ++unanswered;
                        continue;
                    }
                    rapidjson::Document d;
                    d.Parse(r->body.c_str());
                    if (!d.IsObject() || !d.HasMember("game_id")) {
                        ++refused;
                        continue;
                    }
                    game = d["game_id"].GetString();
                }
                // Flips before each report, so the answers go right, wrong, right, wrong, and
                // carry on across games.
                right = !right;
                auto r = client.Post("/game/turnChange_After_WrongAnswer", headers,
                                     body({{"user_id", me}, {"game_id", game}, {"rightOrwrong", right ? "1" : "0"},
                                           {"category_id", "3"}, {"game_mode", "1"}},
                                          {{"correct_incorrect_stat", "[{}]"}}),
                                     "application/json");
                // Without a reply it is unknown whether the report was applied, so the client
                // drops this game and starts another.
                if (!r) {
                    ++unanswered;
                    game.clear();
                    continue;
                }
                if (r->body.find("\"successCode\":1") == std::string::npos) {
                    ++refused;
                    game.clear();
                    continue;
                }
                ++reports;
                // A finished game is let go here, so that the next pass creates a new one instead
                // of reporting to it.
                if (r->body.find("\"game_status\":\"1\"") != std::string::npos) game.clear();
            }
        });
    }
    // SQLite keeps the write-ahead log beside the database, under the same name with -wal added.
    const std::string log = server->databaseFile().string() + "-wal";
    std::uintmax_t largest = 0;
    long before = 0;
    for (int second = 1; second <= soakSeconds(); ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::error_code ignored;
        // On failure file_size returns the largest uintmax_t, so a log that cannot be measured
        // breaks the bound checked at the end.
        const std::uintmax_t size = std::filesystem::file_size(log, ignored);
        largest = std::max(largest, size);
        const long now = reports.load();
        // The rate is the growth of the running total: 500 reports after one second and 1200 after
        // two print as 700.
        std::printf("soak second %d: %ld reports/s, log %.1f MiB\n", second, now - before, static_cast<double>(size) / 1048576.0);
        before = now;
    }
    stop = true;
    for (auto& t : threads) t.join();
    std::printf("soak: %ld reports, %ld requests unanswered\n", reports.load(), unanswered.load());
    // Unanswered requests are printed but tolerated; a single refusal fails the run.
    EXPECT_EQ(refused.load(), 0);
    EXPECT_GT(reports.load(), 0);
    EXPECT_LT(largest, std::uintmax_t{64} << 20);
}

}  // namespace
}  // namespace server_tests
