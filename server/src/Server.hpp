#pragma once
// The game server as one object: give it a configuration, start it, ask for its port, stop
// it. main() runs one; the tests and benchmarks run theirs in-process on port 0.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AttemptLimits.hpp"
#include "HttpLimits.hpp"
#include "PasswordHasher.hpp"

namespace caucora::server {

struct ServerConfig {
    std::filesystem::path dataFolder;     // holds the mail outbox, and caucora-server.sqlite unless databaseUrl
    std::string databaseUrl;              // postgresql://… keeps all state there; empty: SQLite in dataFolder
    int databaseConnections = 32;         // PostgreSQL connections this process may open
    std::filesystem::path contentFolder;  // empty: the content the build knows of
    std::string host = "127.0.0.1";
    int port = 8080;                      // 0 picks a free port
    bool shortCalendar = false;           // a handful of states instead of the full calendar
    std::optional<std::uint64_t> botSeed; // repeatable bots
    HashCost hashCost = HashCost::Interactive;
    HashBudget hashBudget;                // memory that password hashes may take at once
    int ioThreads = 2;                    // run every connection's socket work
    int threads = 64;                     // workers: run the requests (database, hashes)
    HttpLimits http;                      // sizes and times a connection may take
    AttemptLimitSettings attempts;        // logins, sign-ups and resets per hour
    std::int64_t matchWindowSeconds = 30 * 60;
    std::string publicUrl;                // base of links in mail; empty: http://host:port
    // Keeps each player's games list reply until it changes; only where this process alone
    // writes the database (see GamesListCache).
    bool cacheGamesLists = true;
    bool verbose = false;
    std::function<void(const std::string&)> logSink;  // empty: standard error
};

class Server {
public:
    // Loads the content and opens the database; throws with a readable message on failure.
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts answering on background threads; returns the port.
    int start();
    void stop();
    int port() const;

    // The file mail is written to.
    std::filesystem::path mailOutbox() const;
    std::filesystem::path databaseFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace caucora::server
