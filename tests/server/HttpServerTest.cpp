// The HTTP front on its own: requests run on workers while the sockets keep moving, a
// failing handler becomes a 500, and stopping ends with requests still in work.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <memory>
#include <thread>
#include <vector>

#include "HttpServer.hpp"
#include "RawConnection.hpp"

namespace server_tests {
namespace {

using namespace std::chrono_literals;
using caucora::server::HttpRequest;
using caucora::server::HttpResponse;
using caucora::server::HttpServer;
using caucora::server::HttpService;

// A handler that holds "/slow" requests until released.
struct Gate {
    // Guards both open and waiting. The one condition variable signals in both directions:
    // arrivals to the test, and the opening to the handlers.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;

    // Counts the arrival before blocking, so the test can tell that a worker is held here. The
    // count never goes down, and once the gate is open later calls pass straight through.
    void pass() {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    // Gives up silently after ten seconds, so a missing request shows up in the checks that follow
    // rather than here.
    void awaitWaiting(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, 10s, [&] { return waiting >= count; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// The handler keeps a reference to the gate, so the gate must outlive the server; the tests
// declare it first for that reason.
HttpService service(Gate& gate) {
    HttpService s;
    s.handle = [&gate](const HttpRequest& r) {
        if (r.path == "/slow") gate.pass();
        if (r.path == "/throw") throw std::runtime_error("broken handler");
        return HttpResponse{200, "text/plain", "done " + r.path};
    };
    s.refuse = [](int status) { return HttpResponse{status, "text/plain", "refused"}; };
    return s;
}

std::string get(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: t\r\n\r\n"; }

TEST(HttpServer, BusyWorkersStallNoSocketAndFailuresBecomeErrorReplies) {
    Gate gate;
    caucora::server::HttpLimits limits;
    limits.maxBodyBytes = 1024;
    HttpServer http(service(gate), limits, 1, 2);
    // Port 0 lets the system pick a free port, and the returned number is the one to connect to.
    const int port = http.listen("127.0.0.1", 0);
    http.start();

    // Both workers wait in slow requests...
    RawConnection slow1(port), slow2(port);
    slow1.send(get("/slow"));
    slow2.send(get("/slow"));
    gate.awaitWaiting(2);
    // ...and still new connections are taken and read, and what the front answers itself is answered.
    RawConnection big(port);
    // No body is sent. The declared 5000 bytes exceed the limit of 1024, so the refusal must come
    // from the header alone, while both workers are held.
    big.send("POST /x HTTP/1.1\r\nHost: t\r\nContent-Length: 5000\r\n\r\n");
    auto refused = big.readReply(5s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    RawConnection queued(port);
    queued.send(get("/fast"));
    // The request stays queued after this short wait; its reply is read from the same connection
    // once the gate opens.
    EXPECT_FALSE(queued.readReply(200ms)) << "answered without a free worker";

    gate.release();
    for (RawConnection* c : {&slow1, &slow2}) {
        auto r = c->readReply(5s);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, "done /slow");
    }
    auto fast = queued.readReply(5s);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->body, "done /fast");

    RawConnection failing(port);
    failing.send(get("/throw"));
    auto failed = failing.readReply(5s);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
}

TEST(HttpServer, ABurstOfConnectionsIsTakenWholeAndEveryOneAnswered) {
    Gate gate;
    HttpServer http(service(gate), {}, 2, 4);
    const int port = http.listen("127.0.0.1", 0);
    http.start();
    // A thousand connections at once: none is turned away, none waits behind the others' requests.
    std::vector<std::unique_ptr<RawConnection>> burst;
    // Every request is sent before the first reply is read, so all the client sockets are open
    // together.
    for (int i = 0; i < 1000; ++i) {
        burst.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(burst.back()->connected()) << i;
        burst.back()->send(get("/fast"));
    }
    int answered = 0;
    for (auto& c : burst) {
        auto r = c->readReply(10s);
        if (r && r->status == 200) ++answered;
    }
    EXPECT_EQ(answered, 1000);
}

TEST(HttpServer, StoppingWaitsForRequestsInWorkAndClosesEveryConnection) {
    Gate gate;
    HttpServer http(service(gate), {}, 2, 2);
    const int port = http.listen("127.0.0.1", 0);
    http.start();
    RawConnection idle(port);
    RawConnection slow(port);
    slow.send(get("/slow"));
    gate.awaitWaiting(1);
    // Stopping waits for the held request, so it needs its own thread: called here, it would block
    // before the gate could be released.
    std::thread stopper([&] { http.stop(); });
    // Gives the stop time to begin while the request is still held; released earlier, the request
    // could finish first and leave nothing to wait for.
    std::this_thread::sleep_for(100ms);
    gate.release();
    stopper.join();
    EXPECT_TRUE(idle.closedByServer(5s));
    EXPECT_TRUE(slow.closedByServer(5s));
}

}  // namespace
}  // namespace server_tests
