#pragma once
// What one connection may cost the server. Every request is read within these bounds, so no
// client can hold memory or a connection for long by sending slowly, sending much, or
// sending nothing: a request past a size limit gets its error reply and the connection
// closes; a connection past a time limit is closed.

#include <chrono>
#include <cstddef>

namespace caucora::server {

struct HttpLimits {
    std::size_t maxBodyBytes = 64 * 1024;    // decoded size, chunked or not: 413 past it
    std::size_t maxHeaderBytes = 16 * 1024;  // request line and all header fields: 431 past it
    std::size_t maxHeaderCount = 100;        // header fields: 431 past it
    // From the first byte of a request to the end of its headers.
    std::chrono::milliseconds headerTimeout{10'000};
    // From the end of the headers to the end of the body.
    std::chrono::milliseconds bodyTimeout{30'000};
    // A kept-alive connection with no request begun.
    std::chrono::milliseconds idleTimeout{60'000};
    // Sending one reply (a client that stops reading is let go).
    std::chrono::milliseconds writeTimeout{30'000};
};

}  // namespace caucora::server
