#pragma once
// One kept-alive loopback connection that sends a request and waits for its reply: what the
// benchmark uses to set up players and games before it measures anything.

#include <string>
#include <string_view>

#include "HttpWire.hpp"

namespace bench_server {

class BlockingClient {
public:
    explicit BlockingClient(int port);
    ~BlockingClient();
    BlockingClient(const BlockingClient&) = delete;
    BlockingClient& operator=(const BlockingClient&) = delete;

    // The reply body of a 200 reply; throws std::runtime_error on any other outcome.
    std::string post(std::string_view path, std::string_view body, std::string_view token = {});

private:
    int fd_ = -1;
    ReplyReader reader_;
};

}  // namespace bench_server
