#pragma once
// The engine's HTTP client.
//
//  - `send` queues: queued transfers run one at a time, in the order sent, so their
//    completions run in that order too.
//  - `sendImmediate` starts a transfer of its own at once, in parallel with the queue and
//    with other immediate ones; those complete in whatever order their replies arrive.
//  - Every completion runs on the main thread, from the director's main-thread queue: at the
//    earliest in the frame after the reply arrived, never inside `send`.
//  - Each transfer is limited by the client's connect and total time-outs and by its largest
//    accepted reply, taken when the request is sent.
//  - The status a completion sees says whether sending again is safe (HttpResponse.hpp): −1
//    only when the request provably never reached a server (no connection, refused, name not
//    resolved, nothing sent); 0 when it went out and no complete reply came back (time-out,
//    connection broken, reply truncated or too large), which the server may have acted on, so
//    it is a failure and never to be re-sent as if nothing happened. No partial body is ever
//    delivered. The client itself never re-sends anything.
//  - `destroyInstance()` drops every pending completion: a request not yet answered, or
//    answered but not yet delivered, never reaches its completion (nor a later client).
//    Transfers in flight are abandoned before it returns.
//  - The client is used from the main thread only, and is destroyed before the director,
//    whose scheduler carries the completions.
//
// Without a transport of its own the client makes a `CurlTransport` on first use.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "engine/HttpRequest.hpp"
#include "engine/HttpTransport.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class Scheduler;

class HttpClient {
public:
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{30'000};
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{60'000};
    static constexpr std::size_t kDefaultMaxResponseBytes = 32u << 20;

    static HttpClient* getInstance();
    static HttpClient* getInstanceIfExists();
    static void destroyInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Both keep `request` alive until its completion has run. A null request is ignored.
    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);

    // Replaces the transport. Requests sent through the old one are dropped like at
    // `destroyInstance()`; later ones go through the new one.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    HttpTransport* getTransport();

    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    std::chrono::milliseconds getConnectTimeout() const { return connectTimeout_; }
    void setTotalTimeout(std::chrono::milliseconds timeout) { totalTimeout_ = timeout; }
    std::chrono::milliseconds getTotalTimeout() const { return totalTimeout_; }
    void setMaxResponseBytes(std::size_t bytes) { maxResponseBytes_ = bytes; }
    std::size_t getMaxResponseBytes() const { return maxResponseBytes_; }

    // Requests sent whose completion has not run yet.
    std::size_t getPendingCount() const { return pending_.size(); }

private:
    HttpClient() = default;
    ~HttpClient();

    void start(HttpRequest* request, HttpTransfer::Lane lane);
    HttpTransport::Done makeDone(std::uint64_t id, HttpTransfer::Lane lane);
    // Any thread: hands the outcome to the main thread and, for the queue, begins the next.
    void transferFinished(Scheduler* scheduler, std::uint64_t id, HttpTransfer::Lane lane, HttpOutcome outcome);
    // Main thread: runs the completion of request `id`, if it is still pending here.
    static void deliver(std::uint64_t id, HttpOutcome outcome);
    void dropEverything();

    struct Waiting {
        HttpTransfer transfer;
        HttpTransport::Done done;
    };

    // Main thread only.
    std::map<std::uint64_t, RefPtr<HttpRequest>> pending_;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds totalTimeout_ = kDefaultTotalTimeout;
    std::size_t maxResponseBytes_ = kDefaultMaxResponseBytes;

    // Shared with the transport's threads.
    std::mutex mutex_;
    std::unique_ptr<HttpTransport> transport_;  // written on the main thread, under the lock
    std::deque<Waiting> queue_;                 // queued transfers not begun yet
    bool queueBusy_ = false;                    // a queued transfer is under way
    bool stopping_ = false;                     // the transport is being replaced or destroyed
};

}  // namespace engine
