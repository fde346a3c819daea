/*
 * Relays HTTP exchanges between the client and a loopback server and spoils some of them on
 * purpose. One thread accepts connections and gives each a worker, which reads the request, asks
 * nextFault for its fate, forwards it and returns the reply, whole or damaged. The mutex guards
 * the worker list, the faults, the random generator and the tally, which the workers and the
 * test's thread share. The atomic running_ flag tells the loops to end, and stop then joins the
 * threads.
 */
#include "FaultyProxy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace e2e {
namespace {

// Applies to each single send or receive, not to a whole exchange.
constexpr int kSocketTimeoutSeconds = 10;

void boundWaits(int socket) {
    timeval timeout{kSocketTimeoutSeconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool sendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into an error return; otherwise SIGPIPE could end the test process.
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative char values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One HTTP message: its head (start line and headers, without the blank line) and body.
struct Message {
    std::string head, body;
};

// Reads a message; without a Content-Length (`untilClose`) the body runs to the end of the
// stream. nullopt when the stream ends or stalls before a whole head.
std::optional<Message> readMessage(int socket, bool untilClose) {
    std::string data;
    char buffer[16384];
    std::size_t headEnd = std::string::npos;
    // Searches all the data again after each read, so a blank line split between two reads is
    // still found.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    Message message{data.substr(0, headEnd), data.substr(headEnd + 4)};
    const std::string head = lower(message.head);
    // The leading line break ties the match to the start of a header line, so a name such as
    // X-Content-Length does not match.
    const std::size_t length = head.find("\r\ncontent-length:");
    std::optional<std::size_t> expected;
    // 17 is the length of the searched text: 2 for the line break and 15 for "content-length:".
    // strtoul skips the spaces after it and stops at the line's end.
    if (length != std::string::npos) expected = std::strtoul(head.c_str() + length + 17, nullptr, 10);
    else if (!untilClose) expected = 0;
    while (!expected || message.body.size() < *expected) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // For a body that runs to the close this is the normal end. With a stated length, an early
        // end or a stall still yields the bytes that came.
        if (n <= 0) break;
        message.body.append(buffer, static_cast<std::size_t>(n));
    }
    if (expected && message.body.size() > *expected) message.body.resize(*expected);
    return message;
}

// The head with any "Connection" header replaced by "Connection: close".
std::string closingHead(const std::string& head) {
    std::string out;
    std::size_t start = 0;
    // For "GET / HTTP/1.1" plus "Connection: keep-alive" the head has 38 characters: the lines
    // start at 0 and 16, the second is left out, and start becomes 40, which ends the loop.
    while (start <= head.size()) {
        std::size_t end = head.find("\r\n", start);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(start, end - start);
        if (lower(line).rfind("connection:", 0) != 0) out += line + "\r\n";
        start = end + 2;
    }
    return out + "Connection: close\r\n\r\n";
}

int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) return -1;
    // Set before connecting, because on Linux the send timeout bounds connect as well.
    boundWaits(socket);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

}  // namespace

FaultyProxy::FaultyProxy(int targetPort) : targetPort_(targetPort) {}

// Destroying a thread that is still joinable would terminate the process, so the threads are
// joined here if the owner has not called stop.
FaultyProxy::~FaultyProxy() { stop(); }

int FaultyProxy::start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) return 0;
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The system picks the port, and getsockname then writes it into this same address, from which
    // it is returned.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listener_);
        listener_ = -1;
        return 0;
    }
    // Set before the thread starts, or acceptLoop could read false and end at once.
    running_ = true;
    acceptor_ = std::thread([this] { acceptLoop(); });
    return ntohs(address.sin_port);
}

void FaultyProxy::stop() {
    // The exchange makes a second call, or one without a successful start, return without doing
    // anything.
    if (!running_.exchange(false)) return;
    acceptor_.join();
    ::close(listener_);
    listener_ = -1;
    std::vector<std::thread> workers;
    {
        // The workers are taken out under the lock but joined without it: a worker may still need
        // the mutex in nextFault, and joining while holding it would deadlock. The acceptor has
        // ended by now, so no worker can be added.
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& worker : workers) worker.join();
}

void FaultyProxy::setFaults(const Faults& faults) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_ = faults;
    // Reseeding restarts the sequence, so the draws after this call depend on the seed and not on
    // earlier exchanges.
    random_.seed(faults.seed);
}

FaultyProxy::Tally FaultyProxy::tally() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tally_;
}

FaultyProxy::Fault FaultyProxy::nextFault(const std::string& requestLine, std::chrono::milliseconds& delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    delay = faults_.delayBy;
    Fault fault = Fault::None;
    if (requestLine.rfind("POST ", 0) == 0) {
        // Drawn for the spoilable exchanges only, which the client sends one after another,
        // so a seed spoils the same ones each run.
        double roll = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
        // The shares are laid end to end on the range 0 to 1. With 0.03 each, a roll of 0.07 fails
        // drop, becomes 0.04, fails server error, becomes 0.01 and picks truncate. Rolls from 0.12
        // up pass, and with all shares zero nothing is spoiled.
        for (const auto& [share, kind] : {std::pair{faults_.drop, Fault::Drop}, std::pair{faults_.serverError, Fault::ServerError},
                                          std::pair{faults_.truncate, Fault::Truncate}, std::pair{faults_.delay, Fault::Delay}}) {
            if (roll < share) {
                fault = kind;
                break;
            }
            roll -= share;
        }
    }
    const char* name = "";
    switch (fault) {
        case Fault::None: ++tally_.passed; return fault;
        case Fault::Drop: ++tally_.dropped; name = "drop"; break;
        case Fault::ServerError: ++tally_.serverErrors; name = "500"; break;
        case Fault::Truncate: ++tally_.truncated; name = "truncate"; break;
        case Fault::Delay: ++tally_.delayed; name = "delay"; break;
    }
    tally_.spoiled.push_back(std::string(name) + " " + requestLine);
    return fault;
}

void FaultyProxy::acceptLoop() {
    while (running_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 100 ms limit lets the loop look at running_ again, so stop does not wait for another
        // connection.
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // Finished workers stay in the list until stop joins them.
        workers_.emplace_back([this, client] { serve(client); });
    }
}

void FaultyProxy::serve(int client) {
    boundWaits(client);
    // A request without a Content-Length counts as having no body; reading to the close would
    // stall, as the client keeps its side open for the reply.
    const std::optional<Message> request = readMessage(client, false);
    if (!request) {
        ::close(client);
        return;
    }
    std::chrono::milliseconds delay{0};
    const Fault fault = nextFault(request->head.substr(0, request->head.find("\r\n")), delay);
    if (fault == Fault::ServerError) {
        sendAll(client, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ::close(client);
        return;
    }
    const int server = connectTo(targetPort_);
    std::optional<Message> reply;
    // The request asks the server to close afterwards, which marks the end of a reply without a
    // length. A drop also takes this path, so the server has answered before the client loses the
    // connection.
    if (server >= 0 && sendAll(server, closingHead(request->head) + request->body)) reply = readMessage(server, true);
    if (server >= 0) ::close(server);
    // An unreachable or silent server looks like a drop to the client, but the tally keeps the
    // fate already drawn.
    if (!reply || fault == Fault::Drop) {
        ::close(client);
        return;
    }
    if (fault == Fault::Delay) {
        // Waits in 20 ms steps that watch running_, so stop need not sit out the whole delay.
        const auto until = std::chrono::steady_clock::now() + delay;
        while (running_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string body = reply->body;
    // The head still promises the whole body.
    if (fault == Fault::Truncate) body.resize(body.size() / 2);
    sendAll(client, closingHead(reply->head) + body);
    ::close(client);
}

}  // namespace e2e
