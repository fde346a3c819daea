#pragma once
// The server's log on standard error: start-up, failures and, when verbose, one line per
// request with its method, path, status and duration. Bodies are never logged, so no
// password or token can reach the log.

#include <chrono>
#include <mutex>
#include <string>

namespace caucora::server {

class Log {
public:
    explicit Log(bool verbose) : verbose_(verbose) {}

    void line(const std::string& text);
    void request(const std::string& method, const std::string& path, int status,
                 std::chrono::steady_clock::duration took);

private:
    bool verbose_;
    std::mutex mutex_;
};

}  // namespace caucora::server
