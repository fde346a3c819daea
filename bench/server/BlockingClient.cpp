/*
 * Connects to a loopback port in the constructor and then runs one request at a time over that
 * socket. A post writes the whole request, then feeds received bytes to the reader until it yields
 * a complete reply.
 */
#include "BlockingClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bench_server {

BlockingClient::BlockingClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The destructor does not run when a constructor throws, so an open socket is closed here
    // first.
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
}

BlockingClient::~BlockingClient() { ::close(fd_); }

std::string BlockingClient::post(std::string_view path, std::string_view body, std::string_view token) {
    const std::string request = jsonPost(path, body, token, {});
    for (size_t at = 0; at < request.size();) {
        // One send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd_, request.data() + at, request.size() - at, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("the server closed the connection");
        at += static_cast<size_t>(n);
    }
    int status = 0;
    std::string reply;
    while (!reader_.next(status, reply)) {
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) throw std::runtime_error("the server closed the connection");
        reader_.append(buffer, static_cast<size_t>(n));
    }
    if (status != 200) throw std::runtime_error(std::string(path) + " answered " + std::to_string(status));
    return reply;
}

}  // namespace bench_server
