#include "HttpServer.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "WorkerPool.hpp"

namespace caucora::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// How long a refused connection keeps reading (and dropping) what its client still sends,
// so that the client gets to read the refusal instead of a reset.
constexpr std::chrono::milliseconds kLinger{2000};

// Only an error of the HTTP parser (other than the stream ending) is the client's malformed
// request, which gets a 400; any other error means the peer went away or was too slow, and
// the connection closes without a reply.
bool malformedRequest(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// What every connection of one server shares.
struct Front {
    Front(HttpService s, HttpLimits l, int workerThreads) : service(std::move(s)), limits(l), workers(workerThreads) {}

    void log(const std::string& line) const {
        if (service.log) service.log(line);
    }

    HttpService service;
    HttpLimits limits;
    WorkerPool workers;
};

// The event loop and what lives on it. Held apart from Impl so that stop() can end every
// connection (they live in the loop's handlers) while the service stays.
struct EventLoop {
    net::io_context io;
    tcp::acceptor acceptor{io};
    net::steady_timer acceptRetry{io};
    net::executor_work_guard<net::io_context::executor_type> keepRunning = net::make_work_guard(io);
};

// One accepted connection. Every step runs on the connection's strand; a step keeps the
// connection alive by holding a shared pointer to it, and when the last step ends without
// starting another the connection is gone.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket&& socket, Front& server) : stream_(std::move(socket)), server_(server) {
        beast::error_code ec;
        const auto peer = stream_.socket().remote_endpoint(ec);
        if (!ec) clientAddress_ = peer.address().to_string();
        // Replies are small; waiting to coalesce segments only adds delayed-ACK stalls.
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }

    void start() { net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->awaitRequest(); }); }

private:
    const HttpLimits& limits() const { return server_.limits; }

    // An idle connection may wait for its next request longer than a begun request may take.
    void awaitRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(limits().maxHeaderBytes, UINT32_MAX)));
        parser_->body_limit(limits().maxBodyBytes);
        if (buffer_.size() > 0) {
            readHeader();
            return;
        }
        stream_.expires_after(limits().idleTimeout);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return self->close();
            self->buffer_.commit(n);
            self->readHeader();
        });
    }

    void readHeader() {
        stream_.expires_after(limits().headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        if (ec == http::error::header_limit) return refuse(431);
        if (ec == http::error::body_limit) return refuse(413);  // a Content-Length over the limit
        if (ec) return malformedRequest(ec) ? refuse(400) : close();
        const auto& header = parser_->get();
        if (static_cast<std::size_t>(std::distance(header.begin(), header.end())) > limits().maxHeaderCount) {
            return refuse(431);
        }
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            auto going = std::make_shared<http::response<http::empty_body>>(http::status::continue_, header.version());
            stream_.expires_after(limits().writeTimeout);
            http::async_write(stream_, *going, [self = shared_from_this(), going](beast::error_code e, std::size_t) {
                if (e) return self->close();
                self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody() {
        stream_.expires_after(limits().bodyTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
    }

    void onBody(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse(413);
        if (ec) return malformedRequest(ec) ? refuse(400) : close();
        dispatch();
    }

    // Hands the request to a worker; the reply comes back to this connection's strand.
    void dispatch() {
        http::request<http::string_body> message = parser_->release();
        parser_.reset();
        HttpRequest request;
        request.method = std::string(message.method_string());
        const std::string_view target(message.target().data(), message.target().size());
        const size_t question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
        for (const auto& field : message) {
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        request.body = std::move(message.body());
        request.clientAddress = clientAddress_;
        version_ = message.version();
        keepAlive_ = message.keep_alive();
        stream_.expires_never();

        server_.workers.post([self = shared_from_this(), request = std::move(request)] {
            HttpResponse response;
            try {
                response = self->server_.service.handle(request);
            } catch (...) {
                response = self->server_.service.refuse(500);
            }
            net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
                self->write(std::move(response), false);
            });
        });
    }

    void refuse(int status) {
        keepAlive_ = false;
        write(server_.service.refuse(status), true);
    }

    // `lingering`: the request was not read to its end, so drain before closing.
    void write(HttpResponse reply, bool lingering) {
        response_ = {};
        response_.version(version_);
        response_.result(static_cast<unsigned>(reply.status));
        if (!reply.contentType.empty()) response_.set(http::field::content_type, reply.contentType);
        response_.body() = std::move(reply.body);
        response_.keep_alive(keepAlive_);
        response_.prepare_payload();
        stream_.expires_after(limits().writeTimeout);
        http::async_write(stream_, response_, [self = shared_from_this(), lingering](beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            if (lingering) return self->lingerAndClose();
            if (!self->keepAlive_) return self->close();
            self->awaitRequest();
        });
    }

    void lingerAndClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kLinger);  // one deadline for the whole drain
        discard_ = std::make_unique<std::array<char, 16 * 1024>>();
        drain();
    }

    void drain() {
        stream_.async_read_some(net::buffer(*discard_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            self->drain();
        });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    Front& server_;
    std::string clientAddress_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;  // kept alive until its write ends
    unsigned version_ = 11;
    bool keepAlive_ = true;
    std::unique_ptr<std::array<char, 16 * 1024>> discard_;  // only while lingering
};

}  // namespace

struct HttpServer::Impl {
    Impl(HttpService s, HttpLimits l, int io, int workerThreads)
        : front(std::move(s), l, workerThreads), ioThreadCount(std::max(1, io)) {}

    void accept();

    Front front;
    int ioThreadCount;
    std::unique_ptr<EventLoop> loop = std::make_unique<EventLoop>();
    std::vector<std::thread> ioThreads;
    bool listened = false;
};

void HttpServer::Impl::accept() {
    EventLoop& l = *loop;
    l.acceptor.async_accept(net::make_strand(l.io), [this](beast::error_code ec, tcp::socket socket) {
        EventLoop& l = *loop;
        if (ec == net::error::operation_aborted || !l.acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or a like passing shortage: wait a little rather than spin.
            front.log("cannot accept a connection: " + ec.message());
            l.acceptRetry.expires_after(std::chrono::milliseconds(50));
            l.acceptRetry.async_wait([this](beast::error_code e) {
                if (!e) accept();
            });
            return;
        }
        std::make_shared<Connection>(std::move(socket), front)->start();
        // Take the rest of a burst now: one accept per turn of a busy loop would leave new
        // connections waiting in the backlog behind every request of the open ones.
        for (int i = 0; i < 256; ++i) {
            beast::error_code more;
            tcp::socket next = l.acceptor.accept(net::make_strand(l.io), more);
            if (more) break;
            std::make_shared<Connection>(std::move(next), front)->start();
        }
        accept();
    });
}

HttpServer::HttpServer(HttpService service, HttpLimits limits, int ioThreads, int workerThreads)
    : impl_(std::make_unique<Impl>(std::move(service), limits, ioThreads, workerThreads)) {}

HttpServer::~HttpServer() { stop(); }

int HttpServer::listen(const std::string& host, int port) {
    Impl& s = *impl_;
    if (s.listened) throw std::logic_error("HttpServer::listen called twice");
    s.listened = true;
    EventLoop& l = *s.loop;
    beast::error_code ec;
    tcp::resolver resolver(l.io);
    const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || endpoints.empty()) throw std::runtime_error("cannot resolve " + host + ": " + ec.message());
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    l.acceptor.open(endpoint.protocol(), ec);
    if (!ec) l.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) l.acceptor.bind(endpoint, ec);
    // A burst of new players must queue, not be turned away.
    if (!ec) l.acceptor.listen(net::socket_base::max_listen_connections, ec);
    // accept() returns at once when the backlog is empty (see Impl::accept).
    if (!ec) l.acceptor.non_blocking(true, ec);
    if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    return l.acceptor.local_endpoint().port();
}

void HttpServer::start() {
    Impl& s = *impl_;
    if (!s.listened || !s.ioThreads.empty() || !s.loop) throw std::logic_error("HttpServer::start needs one listen()");
    EventLoop& l = *s.loop;
    s.accept();
    for (int i = 0; i < s.ioThreadCount; ++i) {
        s.ioThreads.emplace_back([&s, &l] {
            for (;;) {
                try {
                    l.io.run();
                    return;
                } catch (const std::exception& e) {
                    s.front.log(std::string("failure in the connection loop: ") + e.what());
                }
            }
        });
    }
}

void HttpServer::stop() {
    Impl& s = *impl_;
    if (!s.loop) return;
    s.loop->io.stop();
    for (auto& t : s.ioThreads) t.join();
    s.ioThreads.clear();
    // The requests in work finish; their replies go nowhere, as the loop no longer runs.
    s.front.workers.stop();
    beast::error_code ignored;
    s.loop->acceptor.close(ignored);
    s.loop.reset();  // closes every connection
}

}  // namespace caucora::server
