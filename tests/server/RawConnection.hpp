#pragma once
// A plain TCP connection to the server under test, for requests no HTTP client library would
// send: trickled headers, huge chunked bodies, connections left idle.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace server_tests {

struct RawReply {
    int status = 0;
    std::string body;
};

class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends all of `bytes`; false once the server has closed or reset the connection.
    bool send(std::string_view bytes);
    // True when the server has sent something (or closed) within `wait`.
    bool readable(std::chrono::milliseconds wait) const;
    // Reads one reply (headers, then a Content-Length body); nothing if none comes within
    // `wait` or the connection ends first.
    std::optional<RawReply> readReply(std::chrono::milliseconds wait);
    // True when the server closes the connection within `wait` (anything it sends first is
    // read and dropped).
    bool closedByServer(std::chrono::milliseconds wait);

private:
    int fd_ = -1;
    std::string received_;
};

}  // namespace server_tests
