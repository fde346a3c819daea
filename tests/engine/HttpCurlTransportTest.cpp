// The client with its real transport against a server of our own on 127.0.0.1: what arrives
// on the wire, replies and statuses, transfers that never got a reply (never sent: −1; sent
// but unanswered: 0), the queue against the
// immediate lane, shut-down with a transfer in flight, and TLS verification.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "support/ClosedPort.hpp"
#include "support/EngineFixture.hpp"
#include "support/RawHttpServer.hpp"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Holds handlers back until the test opens it (or a safety limit passes, so that a failing
// test cannot hang the server).
class Gate {
public:
    // The predicate covers a gate opened before the wait began as well as spurious wake-ups. Once
    // open, the gate stays open, so later waits return at once.
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, 10s, [this] { return open_; });
    }
    // The lock is released before the waiters are woken, so that they need not block again on the
    // mutex.
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

struct Arrival {
    std::string method;
    std::string path;
    std::string body;
    std::string contentType;
    // Whether the client announced its body with an Expect header and asked for leave to send it.
    bool hasExpect;
};

// An HTTP (or HTTPS) server on 127.0.0.1 with a few fixed routes; it records what arrives.
class LocalServer {
public:
    // Takes the base class by pointer so that a test can pass in an SSLServer and get the same
    // routes over HTTPS.
    explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {
        // Handlers run on the server's own threads while the test reads the list, so each access
        // to it takes the mutex.
        auto record = [this](const httplib::Request& request) {
            std::lock_guard lock(mutex_);
            arrivals_.push_back({request.method, request.path, request.body, request.get_header_value("Content-Type"),
                                 request.has_header("Expect")});
        };
        // Builds a handler for a fixed reply. The handler keeps copies of the status, the body and
        // the recorder, because these locals are gone when requests arrive. It records before it
        // replies, so a client that has its reply can count on the arrival being listed.
        auto reply = [record](int status, std::string body) {
            return [record, status, body](const httplib::Request& request, httplib::Response& response) {
                record(request);
                response.status = status;
                response.set_content(body, "application/json");
            };
        };
        server_->Post("/game/login", reply(200, "{\"successCode\":1,\"successText\":\"welcome\"}"));
        server_->Get("/ok", reply(200, "fine"));
        server_->Post("/ok", reply(200, "fine"));
        server_->Post("/second", reply(200, "second"));
        server_->Get("/broken", reply(500, "oops"));
        server_->Post("/missing", reply(404, "nope"));
        server_->Get("/big", reply(200, std::string(4096, 'x')));
        // A client that follows the redirect leaves two arrivals, /moved and then /ok.
        auto moved = [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_redirect("/ok");
        };
        server_->Get("/moved", moved);
        server_->Post("/moved", moved);
        // Records before it waits at the gate, which lets a test see that the request has arrived
        // while the reply is still held back.
        auto slow = [this, record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            gate_.wait();
            response.set_content("slow", "text/plain");
        };
        server_->Get("/slow", slow);
        server_->Post("/slow", slow);

        // Binding here rather than on the thread means the port is known when the constructor
        // returns. The routes are in place by then, since they must not change while the server
        // runs.
        port_ = server_->bind_to_any_port("127.0.0.1");  // listening from here on
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }
    ~LocalServer() {
        // The order matters: a handler still held at the gate would keep the server from
        // finishing, stop() then makes the listening call return, and join() waits for the thread,
        // which uses members that are about to be destroyed.
        gate_.open();
        server_->stop();
        thread_.join();
    }

    // The port stays at −1 if binding fails.
    bool isListening() const { return port_ > 0; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    void openGate() { gate_.open(); }
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // arrive.
    std::vector<Arrival> arrivals() const {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    bool arrived(const std::string& path) const {
        for (const auto& arrival : arrivals()) {
            if (arrival.path == path) return true;
        }
        return false;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
    std::thread thread_;
    Gate gate_;
    // Mutable because the const readers lock it too.
    mutable std::mutex mutex_;
    std::vector<Arrival> arrivals_;
};

using testing_support::closedPort;

// Copies of what a completion was given, so that they can be checked after the response is gone.
struct Delivered {
    std::string tag;
    long status;
    bool succeeded;
    std::string body;
    std::string error;
    bool onMainThread;
};

class HttpCurlTransportTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        HttpClient::destroyInstance();  // the next one makes the libcurl transport
    }
    void TearDown() override {
        // The client first: its idle keep-alive connections would hold the server's stop up.
        HttpClient::destroyInstance();
        server_.reset();
        EngineFixture::TearDown();
    }

    // The server belongs to the fixture and the reference holds until TearDown; a second call
    // would replace it and end the first.
    LocalServer& startServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>()) {
        server_ = std::make_unique<LocalServer>(std::move(server));
        return *server_;
    }

    void send(HttpRequest::Method method, const std::string& url, const std::string& tag, bool immediate = false,
              const std::string& body = "", std::vector<std::string> headers = {}) {
        HttpRequest* request = HttpRequest::create();
        request->setMethod(method);
        request->setUrl(url);
        request->setTag(tag);
        request->setHeaders(std::move(headers));
        request->setBody(body);
        // Captures the fixture but not the request; tests tell replies apart by their tags. The
        // client is destroyed in TearDown before the fixture goes, so no completion outlives what
        // it captured.
        request->setCompletion([this, mainThread = std::this_thread::get_id()](HttpClient*, HttpResponse* response) {
            delivered_.push_back({response->getRequest()->getTag(), response->getStatusCode(), response->isSucceeded(),
                                  response->getBodyText(), response->getErrorText(),
                                  std::this_thread::get_id() == mainThread});
        });
        if (immediate) HttpClient::getInstance()->sendImmediate(request);
        else HttpClient::getInstance()->send(request);
    }

    // Runs frames until `done` holds; false if it still does not after a generous limit.
    bool frameUntil(const std::function<bool()>& done) {
        // Longer than the 10 s after which the gate lets a handler go by itself, so a forgotten
        // gate shows up as a late reply and not as a time-out here.
        const auto limit = std::chrono::steady_clock::now() + 20s;
        // The condition is tested before the first frame and before the limit, so one that already
        // holds costs no frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            frame();
            // Transfers take real time on other threads; the pause leaves them room instead of
            // spinning through frames.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // More deliveries than asked for also pass, so a test that needs an exact number has to check
    // it separately.
    bool frameUntilDelivered(std::size_t count) {
        return frameUntil([&] { return delivered_.size() >= count; });
    }

    // Gives null when nothing with that tag has come in. The pointer leads into delivered_, so a
    // later delivery may invalidate it: run no frames while holding it.
    const Delivered* deliveredByTag(const std::string& tag) const {
        for (const auto& d : delivered_) {
            if (d.tag == tag) return &d;
        }
        return nullptr;
    }
    std::vector<std::string> deliveredTags() const {
        std::vector<std::string> tags;
        for (const auto& d : delivered_) tags.push_back(d.tag);
        return tags;
    }

    std::vector<Delivered> delivered_;
    std::unique_ptr<LocalServer> server_;
};

using Method = HttpRequest::Method;

TEST_F(HttpCurlTransportTest, PostBodyAndHeaderArriveAsSentAndTheReplyReturnsOnTheMainThread) {
    LocalServer& server = startServer();
    ASSERT_TRUE(server.isListening());
    // Escaped quotes and a two-byte UTF-8 letter are included because they would show any
    // re-encoding of the body on its way.
    const std::string body = "{\"email\":\"a\\\"b@example.test\",\"name\":\"Zo\xc3\xab\",\"appid\":\"2\"}" +
                             std::string(3000, ' ');  // long enough that curl would ask to continue
    send(Method::POST, server.url("/game/login"), "2", false, body,
         {"Content-Type: application/json; charset=utf-8"});
    ASSERT_TRUE(frameUntilDelivered(1));

    const auto arrivals = server.arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].method, "POST");
    EXPECT_EQ(arrivals[0].path, "/game/login");
    EXPECT_EQ(arrivals[0].body, body);
    EXPECT_EQ(arrivals[0].contentType, "application/json; charset=utf-8");
    // With such a header, curl would hold the body back until the server agreed or a waiting time
    // ran out.
    EXPECT_FALSE(arrivals[0].hasExpect);

    const Delivered& reply = delivered_[0];
    EXPECT_EQ(reply.tag, "2");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.succeeded);
    EXPECT_EQ(reply.body, "{\"successCode\":1,\"successText\":\"welcome\"}");
    EXPECT_TRUE(reply.onMainThread);
}

TEST_F(HttpCurlTransportTest, RepliesCarryTheirStatusAndBody) {
    LocalServer& server = startServer();
    ASSERT_TRUE(server.isListening());
    struct Case {
        Method method;
        std::string path;
        long status;
        bool succeeded;
        std::string body;
    };
    const std::vector<Case> cases = {
        {Method::GET, "/ok", 200, true, "fine"},
        {Method::GET, "/broken", 500, false, "oops"},
        {Method::POST, "/missing", 404, false, "nope"},
        {Method::GET, "/moved", 200, true, "fine"},  // pictures follow redirects
        {Method::POST, "/moved", 302, false, ""},     // game requests do not
    };
    // Sent as immediate transfers, which may finish in any order, so each one's index serves as
    // its tag and the replies are looked up by it.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        send(cases[i].method, server.url(cases[i].path), std::to_string(i), true);
    }
    ASSERT_TRUE(frameUntilDelivered(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Delivered* reply = deliveredByTag(std::to_string(i));
        ASSERT_NE(reply, nullptr) << cases[i].path;
        EXPECT_EQ(reply->status, cases[i].status) << cases[i].path;
        EXPECT_EQ(reply->succeeded, cases[i].succeeded) << cases[i].path;
        // For the followed redirect this is the body of /ok, the final target; the redirect that
        // is not followed has no body of its own.
        EXPECT_EQ(reply->body, cases[i].body) << cases[i].path;
        EXPECT_EQ(reply->error.empty(), cases[i].succeeded) << cases[i].path;
    }
}

TEST_F(HttpCurlTransportTest, OnlyTransfersThatNeverLeftReportMinusOneTheOthersZero) {
    LocalServer& server = startServer();
    ASSERT_TRUE(server.isListening());
    // A reply that breaks off, and a connection closed with no reply at all, after the
    // request was read.
    testing_support::RawHttpServer cutShort([](const testing_support::RawHttpServer::Request& request) {
        if (request.requestLine.find("/silent") != std::string::npos) return std::string();
        // Promises 100 bytes but supplies only 17, so the status line and headers are complete and
        // still the transfer must not count as a success with status 200.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"successCode\":1,");
    });
    ASSERT_TRUE(cutShort.isListening());
    // A port on which nothing listens, so that a connection to it is refused at once; zero or less
    // means none was found.
    const int refused = closedPort();
    ASSERT_GT(refused, 0);
    // Far below the 10 s for which /slow may be held, so that transfer is sure to run out of time.
    // The limit is set before sending, as are the 1024 bytes below, which the 4096-byte reply of
    // /big exceeds.
    HttpClient::getInstance()->setTotalTimeout(300ms);
    HttpClient::getInstance()->setMaxResponseBytes(1024);

    struct Case {
        std::string tag;
        Method method;
        std::string url;
        long status;
    };
    const std::vector<Case> cases = {
        {"refused", Method::POST, "http://127.0.0.1:" + std::to_string(refused) + "/game/login", -1},
        {"not http", Method::GET, "ftp://127.0.0.1:" + std::to_string(refused) + "/file", -1},
        {"name not resolved", Method::POST, "http://no-such-host.invalid/game/login", -1},
        {"timed out", Method::POST, server.url("/slow"), 0},
        {"too large", Method::GET, server.url("/big"), 0},
        {"truncated", Method::POST, cutShort.url("/truncated"), 0},
        {"closed without reply", Method::POST, cutShort.url("/silent"), 0},
    };
    // Immediate, so that the transfer waiting for its time-out does not hold up the ones after it.
    for (const Case& c : cases) send(c.method, c.url, c.tag, true, "{}");
    ASSERT_TRUE(frameUntilDelivered(cases.size()));
    for (const Case& c : cases) {
        const Delivered* reply = deliveredByTag(c.tag);
        ASSERT_NE(reply, nullptr) << c.tag;
        // The status tells where a transfer stopped: −1 up to and including the connection
        // attempt, 0 once the request was on its way. The 200 in the truncated reply must not show
        // through.
        EXPECT_EQ(reply->status, c.status) << c.tag;
        EXPECT_FALSE(reply->succeeded) << c.tag;
        EXPECT_EQ(reply->body, "") << c.tag << ": no partial body is delivered";
        EXPECT_NE(reply->error, "") << c.tag;
    }
    // Proves that the timed-out request did reach the server, so 0 and not −1 is the right status
    // for it.
    EXPECT_TRUE(server.arrived("/slow"));
}

TEST_F(HttpCurlTransportTest, QueuedTransfersKeepTheirOrderWhileImmediateOnesOverlap) {
    LocalServer& server = startServer();
    ASSERT_TRUE(server.isListening());
    // The gate is closed, so this request holds the head of the queue until the test opens it.
    send(Method::POST, server.url("/slow"), "first");
    send(Method::POST, server.url("/second"), "second");
    send(Method::GET, server.url("/ok"), "picture", true);

    // The picture overtakes the queue; the second queued request waits for the first.
    ASSERT_TRUE(frameUntilDelivered(1));
    EXPECT_EQ(deliveredTags(), std::vector<std::string>{"picture"});
    // Meaningful only while the gate is shut: the first request has no reply yet, so the second
    // must not have been sent.
    EXPECT_FALSE(server.arrived("/second"));

    server.openGate();
    ASSERT_TRUE(frameUntilDelivered(3));
    // The second reply needs no wait at the gate, yet it comes last because its request was sent
    // only after the first had finished.
    EXPECT_EQ(deliveredTags(), (std::vector<std::string>{"picture", "first", "second"}));
    EXPECT_EQ(deliveredByTag("first")->body, "slow");
    EXPECT_EQ(server.arrivals().back().path, "/second");
}

TEST_F(HttpCurlTransportTest, DestroyingTheClientAbandonsATransferInFlight) {
    LocalServer& server = startServer();
    ASSERT_TRUE(server.isListening());
    send(Method::POST, server.url("/slow"), "in flight");
    send(Method::POST, server.url("/ok"), "queued");
    // Waits until the handler has recorded the request, so that the client is destroyed with a
    // transfer on the wire and not one still about to connect.
    ASSERT_TRUE(frameUntil([&] { return server.arrived("/slow"); }));

    HttpClient::destroyInstance();  // returns without waiting for the server
    // Opened only after the client is gone, so the reply cannot have come in before.
    server.openGate();
    // Several frames give a stray completion the chance to show itself.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(delivered_.empty());
    // Ending the first transfer by destruction must not start the next one in the queue.
    EXPECT_FALSE(server.arrived("/ok"));
}

// A self-signed certificate for 127.0.0.1, which no system authority vouches for.
struct SelfSignedCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    SelfSignedCertificate() {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extension added below.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from a minute ago until an hour from now, so it is already in force when the
        // handshake checks it.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        // This name belongs to the certificate and is edited in place, so it is not freed here.
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same, as a self-signed certificate requires; the name has to
        // be complete before it is copied.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        // Clients check an IP address against the subject alternative names, so the common name
        // alone would not be enough for the control client to accept the host.
        X509_EXTENSION* alternative = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(certificate, alternative, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(alternative);
        // Signing comes last because the signature covers the fields set above; changing one
        // afterwards would invalidate it.
        X509_sign(certificate, key, EVP_sha256());
    }
    // The certificate holds its own reference to the key, so the two can be freed in either order;
    // both calls accept null.
    ~SelfSignedCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    // Writes the public certificate only, never the key. False means that the file could not be
    // opened or written.
    bool writePem(const std::string& path) const {
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file) return false;
        const bool written = PEM_write_X509(file, certificate) == 1;
        std::fclose(file);
        return written;
    }
};

TEST_F(HttpCurlTransportTest, AServerWhoseCertificateCannotBeVerifiedIsRefused) {
    SelfSignedCertificate certificate;
    ASSERT_NE(certificate.certificate, nullptr);
    // The server is stopped in TearDown, after the local certificate is gone; its TLS context
    // keeps its own references to certificate and key.
    LocalServer& server = startServer(std::make_unique<httplib::SSLServer>(certificate.certificate, certificate.key));
    ASSERT_TRUE(server.isListening());

    // The server itself is sound: a client that trusts this certificate, and verifies it, gets through.
    const std::string trusted = writableDir() + "trusted.pem";
    ASSERT_TRUE(certificate.writePem(trusted));
    httplib::SSLClient control("127.0.0.1", server.port());
    // The control client trusts this one file, so its success depends on the certificate being
    // well formed and matching the address.
    control.set_ca_cert_path(trusted);
    control.enable_server_certificate_verification(true);
    auto controlReply = control.Get("/ok");
    ASSERT_TRUE(controlReply);
    EXPECT_EQ(controlReply->status, 200);

    send(Method::GET, server.url("/ok", "https"), "tls", true);
    ASSERT_TRUE(frameUntilDelivered(1));
    // The handshake fails before any of the request is sent, so this counts as never sent, like a
    // refused connection.
    EXPECT_EQ(delivered_[0].status, -1);
    EXPECT_FALSE(delivered_[0].succeeded);
    // The text must name the certificate; otherwise a connection that failed for another reason
    // would pass as well.
    EXPECT_NE(delivered_[0].error.find("certificate"), std::string::npos) << delivered_[0].error;
    EXPECT_EQ(server.arrivals().size(), 1u);  // only the control's
}

}  // namespace
