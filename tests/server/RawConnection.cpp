/*
 * Speaks just enough HTTP over a loopback socket to send arbitrary bytes and take replies apart.
 * Bytes received are collected in one buffer, from which each complete reply is cut, so replies
 * that arrive together come out one per call. The waiting reads work against a fixed end time, so
 * a server that trickles bytes cannot stretch the wait. Check that the connection was made before
 * relying on any other call.
 */
#include "RawConnection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace server_tests {

namespace {
using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll() takes a negative timeout as "wait without limit"; at 0 it still
// reports data that is already there.
int remainingMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}
}  // namespace

RawConnection::RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect resets the descriptor to -1, which connected() reports and which keeps the
    // destructor from closing it twice.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would by
        // default end the test process. A short send is normal, so the loop goes on with the rest.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool RawConnection::readable(std::chrono::milliseconds wait) const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

std::optional<RawReply> RawConnection::readReply(std::chrono::milliseconds wait) {
    const auto end = Clock::now() + wait;
    for (;;) {
        // The buffer is searched before the socket is read, since an earlier call may have left a
        // whole reply in it.
        const size_t headerEnd = received_.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
            const std::string head = received_.substr(0, headerEnd);
            // Without a Content-Length the reply counts as complete at its blank line, which is
            // how an interim 100 reply is read.
            size_t length = 0;
            for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
                const size_t at = head.find(name);
                if (at != std::string::npos) length = std::strtoul(head.c_str() + at + std::string_view(name).size(), nullptr, 10);
            }
            if (received_.size() >= headerEnd + 4 + length) {
                RawReply reply;
                if (head.size() > 12) reply.status = std::atoi(head.c_str() + 9);  // "HTTP/1.1 NNN"
                reply.body = received_.substr(headerEnd + 4, length);
                // Only this reply is removed; bytes of the next one stay for the next call.
                received_.erase(0, headerEnd + 4 + length);
                return reply;
            }
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(end)) <= 0) return std::nullopt;
        char buffer[16384];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        received_.append(buffer, static_cast<size_t>(n));
    }
}

bool RawConnection::closedByServer(std::chrono::milliseconds wait) {
    const auto end = Clock::now() + wait;
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(end)) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // An orderly close (0) and a reset (-1) both count as closed.
        if (n <= 0) return true;
    }
}

}  // namespace server_tests
