#pragma once
// What moves bytes for the `HttpClient`: libcurl for real use (`CurlTransport`), a scripted
// fake for tests (`FakeHttpTransport`, in the testing library).
//
// A transport sees plain copies (`HttpTransfer`), never the reference-counted request, so it
// may work on any thread. The client decides what runs when: it begins queued transfers one
// at a time and immediate ones at once; the transport runs each transfer it is given.
//
// Contract of `begin`:
//  - may be called from any thread, including from inside a `Done` it called itself;
//  - calls `done` exactly once per transfer, from any thread, holding none of its own locks;
//  - once the transport's destructor has returned, no `done` runs any more, and none is
//    running: transfers still in flight are abandoned without a call.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/HttpRequest.hpp"

namespace engine {

// Everything the network needs to carry out one request, copied when it was sent.
struct HttpTransfer {
    enum class Lane { Queued, Immediate };

    HttpRequest::Method method = HttpRequest::Method::GET;
    std::string url;
    std::vector<std::string> headers;  // whole lines, "Name: value"
    std::vector<char> body;
    std::string tag;
    Lane lane = Lane::Immediate;

    std::chrono::milliseconds connectTimeout{0};  // to have a connection
    std::chrono::milliseconds totalTimeout{0};    // for the whole exchange
    std::size_t maxResponseBytes = 0;             // a longer reply fails the transfer

    std::string bodyText() const { return std::string(body.begin(), body.end()); }
    bool isQueued() const { return lane == Lane::Queued; }
};

// How a transfer ended: an HTTP status with the server's body, or one of the two statuses
// below with an error text when no complete reply arrived.
struct HttpOutcome {
    // Provably never reached a server (no connection, refused, name not resolved, nothing
    // sent): sending it again is safe.
    static constexpr long kNeverSent = -1;
    // Went out but no complete reply came back (time-out, broken off, truncated, too large):
    // the server may have acted on it, so it is a failure, never re-sent by itself.
    static constexpr long kNoCompleteReply = 0;

    long statusCode = kNeverSent;
    std::vector<char> body;
    std::string error;
};

class HttpTransport {
public:
    using Done = std::function<void(HttpOutcome outcome)>;

    virtual ~HttpTransport() = default;
    virtual void begin(HttpTransfer transfer, Done done) = 0;
};

}  // namespace engine
