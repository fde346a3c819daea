#pragma once
// The bytes of the benchmark clients' HTTP/1.1: requests written as the game client sends
// them (a JSON POST, kept alive, with its session and idempotency headers), and replies read
// back from a stream that may deliver them in any pieces.

#include <cstddef>
#include <string>
#include <string_view>

namespace bench_server {

// A kept-alive JSON POST. `token` and `idempotencyKey` are left out when empty.
std::string jsonPost(std::string_view path, std::string_view body, std::string_view token,
                     std::string_view idempotencyKey);

// Collects received bytes and takes complete replies out of them, in order.
class ReplyReader {
public:
    void append(const char* data, std::size_t size) { buffer_.append(data, size); }
    // True when a whole reply was taken: its status and body are then set.
    bool next(int& status, std::string& body);

private:
    std::string buffer_;
};

// The string member `name` of a JSON object text, or empty.
std::string jsonText(const std::string& json, const char* name);

}  // namespace bench_server
