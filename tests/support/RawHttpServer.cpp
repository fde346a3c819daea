/*
 * Serves scripted replies with one thread that accepts and one thread for each connection. A
 * connection goes through reading, recording, the handler and writing, in that order. The mutex
 * guards requests_ and connections_, which the threads share with the test, while the stop flag
 * and the answered count are atomic. Waits for the network are cut into 20 ms polls so that the
 * stop flag is noticed soon.
 */
#include "support/RawHttpServer.hpp"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace testing_support {
namespace {

std::string lowercase(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7f can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string RawHttpServer::Request::header(const std::string& name) const {
    const std::string wanted = lowercase(name);
    std::size_t start = 0;
    // Goes line by line and returns the first match. A line without a colon, such as the request
    // line usually is, is passed over; after the last line `start` lies beyond the end and the
    // loop stops.
    while (start < head.size()) {
        std::size_t end = head.find("\r\n", start);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(start, end - start);
        const auto colon = line.find(':');
        if (colon != std::string::npos && lowercase(trimmed(line.substr(0, colon))) == wanted) {
            return trimmed(line.substr(colon + 1));
        }
        start = end + 2;
    }
    return {};
}

std::string RawHttpServer::reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " Scripted\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

RawHttpServer::RawHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On failure port_ stays -1, so isListening() tells the test; the constructor does not throw.
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the listener and port are set, since the new thread uses the listener at
    // once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

RawHttpServer::~RawHttpServer() {
    stopping_ = true;
    // The acceptor is joined first, so no connection can be added after the list is taken below.
    if (acceptor_.joinable()) acceptor_.join();
    if (listener_ >= 0) ::close(listener_);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        // Moved out under the lock but joined without it: serve() takes the same mutex to record
        // its request, and joining while holding it would deadlock.
        connections.swap(connections_);
    }
    for (std::thread& connection : connections) connection.join();
}

std::string RawHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RawHttpServer::Request> RawHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RawHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] { serve(connection); });
    }
}

void RawHttpServer::serve(int connection) {
    std::string received;
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    char buffer[4096];
    // Reads the head, then the body its Content-Length announces; gives up after a few seconds.
    for (int idle = 0; idle < 250 && !stopping_;) {
        // The 4 is the blank line's "\r\n\r\n": with a head of 100 bytes and a Content-Length of
        // 20, the request is whole at 124 bytes.
        if (headEnd != std::string::npos && received.size() >= headEnd + 4 + wanted) break;
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0) {
            // Only silent polls count, and data does not set the count back: 250 of 20 ms make 5
            // seconds of silence in total.
            ++idle;
            continue;
        }
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
        if (headEnd == std::string::npos && (headEnd = received.find("\r\n\r\n")) != std::string::npos) {
            Request probe;
            probe.head = received.substr(0, headEnd);
            // A missing header gives "", which strtoul reads as 0, so the request is taken to have
            // no body.
            wanted = static_cast<std::size_t>(std::strtoul(probe.header("Content-Length").c_str(), nullptr, 10));
        }
    }
    // Without a whole head there is nothing to hand over: the connection is closed, neither
    // recorded nor counted as answered.
    if (headEnd == std::string::npos) {
        ::close(connection);
        return;
    }
    Request request;
    const std::size_t lineEnd = received.find("\r\n");
    request.requestLine = received.substr(0, lineEnd);
    // When the request has no header lines, both positions are equal and the length would wrap
    // below zero, hence the test.
    request.head = lineEnd < headEnd ? received.substr(lineEnd + 2, headEnd - lineEnd - 2) : std::string();
    request.body = received.substr(headEnd + 4, wanted);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so a test can see the request while a slow handler
        // still sleeps.
        requests_.push_back(request);
    }
    // Called without the lock, so handlers of several connections may run at the same time and
    // must guard what they share. An empty result closes the connection without a reply.
    const std::string bytes = handler_(request);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a vanished
        // client into an error result instead of a SIGPIPE that would end the test process.
        const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) break;  // the client is gone
        sent += static_cast<std::size_t>(written);
    }
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
    ++answered_;
}

}  // namespace testing_support
