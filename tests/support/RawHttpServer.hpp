#pragma once
// An HTTP server on 127.0.0.1 that answers with whatever bytes the test scripts, so that a
// test can show what no well-behaved server library would send: a reply that breaks off, a
// connection closed without a reply, a reply that comes only after the client gave up.
//
// Each connection carries one request: it is read whole (head and Content-Length body),
// recorded, handed to the handler on that connection's own thread, and the handler's bytes
// are written back before the connection is closed. A handler may sleep to answer late; a
// client that has gone by then does not disturb the server.
//
//   RawHttpServer server([](const RawHttpServer::Request&) {
//       std::this_thread::sleep_for(500ms);
//       return RawHttpServer::reply(200, R"({"successCode":1})");
//   });
//   send to server.url("/game/createGame") ...
//   EXPECT_EQ(server.requestCount(), 1u);

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class RawHttpServer {
public:
    struct Request {
        std::string requestLine;  // "POST /path HTTP/1.1"
        std::string head;         // the header lines, as received
        std::string body;
        // The value of header `name` (case-insensitive), "" when absent.
        std::string header(const std::string& name) const;
    };
    using Handler = std::function<std::string(const Request&)>;

    explicit RawHttpServer(Handler handler);
    // Stops listening and waits for every connection's handler to finish.
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    bool isListening() const { return port_ > 0; }
    std::string url(const std::string& path) const;

    std::vector<Request> requests() const;
    std::size_t requestCount() const { return requests().size(); }
    // Requests whose handler has returned and whose reply has been written (or the client
    // was gone).
    std::size_t answeredCount() const { return answered_.load(); }

    // A complete reply with a Content-Length.
    static std::string reply(int status, const std::string& body);

private:
    void acceptLoop();
    void serve(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> answered_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
};

}  // namespace testing_support
