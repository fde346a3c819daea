#pragma once
// The scripted transport of the tests: it records every transfer begun and lets the test
// answer each one, with an HTTP status and body or with a transport failure, whenever and in
// whatever order it likes: `fail` is a request that never reached the server (−1),
// `failAfterSending` one that went out and got no complete reply (0, a time-out).
//
// The client begins queued transfers one at a time, so at most one queued transfer is
// pending here: the next one appears once it is answered, which keeps the queue in order.
// Immediate ones appear at once and may be answered in any order.
//
// Answering hands the reply to the client at once; the completion itself runs at the next
// frame, on the main thread. Main thread only. A transfer still pending when the fake is
// destroyed is never answered.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HttpTransport.hpp"

namespace engine {

class HttpClient;

class FakeHttpTransport : public HttpTransport {
public:
    // One transfer as the client began it.
    struct Sent {
        std::uint64_t serial = 0;  // 1, 2, … in the order begun
        HttpTransfer transfer;
        bool answered = false;

        const std::string& url() const { return transfer.url; }
        const std::string& tag() const { return transfer.tag; }
        std::string bodyText() const { return transfer.bodyText(); }
        bool isQueued() const { return transfer.isQueued(); }
    };

    // Makes a new fake the client's transport and returns it; the client owns it.
    static FakeHttpTransport& install(HttpClient& client);
    static FakeHttpTransport& install();  // on HttpClient::getInstance()

    void begin(HttpTransfer transfer, Done done) override;

    // Every transfer begun, oldest first, answered or not.
    const std::deque<Sent>& sent() const { return sent_; }
    const Sent* lastSent() const { return sent_.empty() ? nullptr : &sent_.back(); }
    // The transfers not answered yet, oldest first.
    std::vector<const Sent*> pending() const;
    std::size_t pendingCount() const { return waiting_.size(); }
    // The oldest pending transfer with exactly this tag / whose URL contains `fragment`.
    const Sent* findPendingByTag(std::string_view tag) const;
    const Sent* findPendingByUrl(std::string_view fragment) const;

    // Each returns false, and does nothing, when the transfer is not pending (any more).
    bool answer(const Sent& transfer, long status, std::string_view body);
    bool fail(const Sent& transfer, std::string_view error = "connection refused");
    bool failAfterSending(const Sent& transfer, std::string_view error = "timed out after sending");
    // Answer the oldest pending transfer with this tag.
    bool answerOldest(std::string_view tag, long status, std::string_view body);
    bool failOldest(std::string_view tag, std::string_view error = "connection refused");

private:
    bool finish(const Sent* transfer, HttpOutcome outcome);

    std::deque<Sent> sent_;                  // never shrinks: references to it stay valid
    std::map<std::uint64_t, Done> waiting_;  // by serial
};

}  // namespace engine
