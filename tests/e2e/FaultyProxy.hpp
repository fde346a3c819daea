#pragma once
// A fault-injecting HTTP proxy for the end-to-end tests: it listens on a free loopback port,
// passes each exchange on to the server on another port, and spoils a seeded share of them
// the ways a flaky network does:
//  - drop: the request reaches the server, the connection breaks before the reply;
//  - server error: a 500 with an empty body, the server never sees the request;
//  - truncate: the reply's head and half its body, then the connection breaks;
//  - delay: the whole reply, a few seconds late.
// Only POST exchanges (the game's JSON requests) are spoiled; pictures pass untouched. One
// exchange per connection ("Connection: close" both ways). Every socket wait is bounded, so
// `stop` always returns.

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class FaultyProxy {
public:
    struct Faults {
        double drop = 0, serverError = 0, truncate = 0, delay = 0;  // shares of the POSTs, each 0 to 1
        std::chrono::milliseconds delayBy{2500};
        unsigned seed = 1;
    };
    struct Tally {
        int passed = 0, dropped = 0, serverErrors = 0, truncated = 0, delayed = 0;
        std::vector<std::string> spoiled;  // "<fault> <request line>", in order
    };

    explicit FaultyProxy(int targetPort);
    ~FaultyProxy();
    FaultyProxy(const FaultyProxy&) = delete;
    FaultyProxy& operator=(const FaultyProxy&) = delete;

    // Starts listening; the port, or 0 when no socket could be had.
    int start();
    void stop();
    // From the next exchange on; no faults until it is called.
    void setFaults(const Faults& faults);
    Tally tally() const;

private:
    enum class Fault { None, Drop, ServerError, Truncate, Delay };
    Fault nextFault(const std::string& requestLine, std::chrono::milliseconds& delay);
    void acceptLoop();
    void serve(int client);

    const int targetPort_;
    int listener_ = -1;
    std::atomic<bool> running_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;  // guards what follows
    std::vector<std::thread> workers_;
    Faults faults_;
    std::mt19937 random_{1};
    Tally tally_;
};

}  // namespace e2e
