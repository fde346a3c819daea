#pragma once
// The server's log on standard error: start-up, failures and, when verbose, one line per
// request with its method, path, status and duration. Bodies are never logged, so no
// password or token can reach the log.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace caucora::server {

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Without a sink, lines go to standard error.
    Log(bool verbose, Sink sink) : verbose_(verbose), sink_(std::move(sink)) {}

    void line(const std::string& text);
    void request(const std::string& method, const std::string& path, int status,
                 std::chrono::steady_clock::duration took);

private:
    void write(const std::string& text);

    bool verbose_;
    Sink sink_;
    std::mutex mutex_;
};

}  // namespace caucora::server
