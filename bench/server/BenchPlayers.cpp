/*
 * Registers players over HTTP and saves their ids and tokens as text. Eight threads, each with its
 * own blocking connection, draw player indexes from one shared counter until none are left. A
 * failure in one thread is noted in a shared flag and thrown to the caller only after the threads
 * are joined.
 */
#include "BenchPlayers.hpp"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "BlockingClient.hpp"
#include "HttpWire.hpp"

namespace bench_server {

namespace {
std::string registerBody(const std::string& email) {
    return "{\"email\":\"" + email + "\",\"candidate_id\":\"1\",\"loginwith\":\"0\",\"appid\":\"2\"}";
}
}  // namespace

std::string newGameBody(const Player& p) {
    return "{\"user_id\":\"" + p.userId +
           "\",\"candidate_id\":\"1\",\"facebook_id\":\"\",\"game_mode\":\"1\",\"appid\":\"2\"}";
}

std::vector<Player> signUpPlayers(int port, const std::string& prefix, int count, int gamesEach) {
    std::vector<Player> players(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            try {
                BlockingClient client(port);
                // The atomic increment hands out each index once, so no two threads write the same
                // element of players, and the vector is never resized while they run.
                for (int i = next++; i < count; i = next++) {
                    const std::string reply =
                        client.post("/user/register", registerBody(prefix + std::to_string(i) + "@example.com"));
                    Player& p = players[static_cast<size_t>(i)];
                    p.userId = jsonText(reply, "user_id");
                    p.token = jsonText(reply, "session_token");
                    for (int g = 0; g < gamesEach; ++g) client.post("/game/createGame", newGameBody(p), p.token);
                }
            } catch (const std::exception& e) {
                // An exception that left the thread function would end the process, so it is
                // printed here and turned into the flag.
                std::fprintf(stderr, "bench: player set-up failed: %s\n", e.what());
                failed = true;
            }
        });
    }
    for (auto& t : threads) t.join();
    if (failed) throw std::runtime_error("the players could not be set up");
    return players;
}

std::string writePlayersFile(const std::filesystem::path& file, const std::vector<Player>& players) {
    std::ofstream out(file);
    // A player with an empty token still gets a line, which planFromArguments reads back as an id
    // without a token.
    for (const Player& p : players) out << p.userId << ' ' << p.token << '\n';
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

}  // namespace bench_server
