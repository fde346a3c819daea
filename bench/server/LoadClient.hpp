#pragma once
// The load of one benchmark run: many kept-alive connections, each sending its next request
// as soon as its last reply is in, for a fixed time, driven by a few threads on epoll. It runs
// in a process of its own (the benchmark starts it), so the server under test shares neither
// its threads nor its allocator with the clients.
//
// A run reports its replies per second, latency percentiles, and how many connections got
// no reply at all (starved) or the fewest replies.

#include <string>
#include <vector>

namespace bench_server {

struct Player {
    std::string userId;
    std::string token;  // empty when the server hands out no session
};

enum class LoadKind {
    GamesList,   // "/game/getMyGames" of the connection's player, over and over
    TurnReport,  // Full Primary turn reports, right and wrong in turn, in a game of the connection's own
                 // (the first one made before the run's clock starts)
};

struct LoadPlan {
    int port = 0;
    int connections = 64;
    double seconds = 2.0;
    int threads = 4;
    LoadKind kind = LoadKind::GamesList;
    // 0: each connection sends its next request as soon as its reply is in (the most the
    // server can do). Otherwise each connection starts a request every `period` seconds (at a
    // random phase; at once when a reply comes later than that), as players do.
    double period = 0;
    std::vector<Player> players;  // connection c plays as players[c % players.size()]
};

struct LoadResult {
    double seconds = 0;
    long replies = 0;      // measured replies that arrived within the run
    double p50Us = 0;
    double p99Us = 0;
    int connected = 0;     // connections that were open when the run began
    int starved = 0;       // of those, the ones that got no measured reply
    long fewestReplies = 0;
    long failures = 0;     // error statuses, refusals, connections lost
};

LoadResult runLoad(const LoadPlan& plan);

// The plan as command-line words for the load process, and back.
std::vector<std::string> planArguments(const LoadPlan& plan, const std::string& playersFile);
LoadPlan planFromArguments(const std::vector<std::string>& words);

// A result as one line of text, and back.
std::string formatResult(const LoadResult& result);
LoadResult parseResult(const std::string& line);

}  // namespace bench_server
