#pragma once
// The server's HTTP/1.1 front: an event-driven listener (a small pool of threads runs every
// socket of every connection) that reads each request within HttpLimits and hands the
// complete request to a worker thread, where `HttpService::handle` may block as long as
// its work takes; the reply goes back to the connection's I/O thread to be written. So
// thousands of kept-alive connections cost memory only, and a slow commit never stalls a
// socket.
//
// A connection runs one request at a time, in order (a pipelined request waits in the
// buffer). Replies to requests the front refuses itself (too large, unreadable, headers too
// big) come from `HttpService::refuse`, and the connection closes after them.

#include <functional>
#include <memory>
#include <string>

#include "HttpLimits.hpp"
#include "HttpMessage.hpp"

namespace caucora::server {

struct HttpService {
    // Runs on a worker thread; must not throw.
    std::function<HttpResponse(const HttpRequest&)> handle;
    // The reply for an HTTP error status the front answers itself (400, 413, 431).
    std::function<HttpResponse(int status)> refuse;
    // A line for the log (accept failures); may be empty.
    std::function<void(const std::string&)> log;
};

class HttpServer {
public:
    HttpServer(HttpService service, HttpLimits limits, int ioThreads, int workerThreads);
    // Stops if still running.
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `host`:`port` (0 picks a free port) and listens with a large backlog; returns the
    // port. Connections queue until start(). Throws std::runtime_error when the address cannot
    // be bound. Once only.
    int listen(const std::string& host, int port);
    // Starts accepting and serving on the I/O threads. Once only, after listen().
    void start();
    // Stops accepting, closes every connection and waits for the requests in work to end.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace caucora::server
