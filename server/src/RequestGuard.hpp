#pragma once
// What every JSON request passes before its handler runs: who sent it, and whether it was
// answered before.
//
//  - Identity. A request that names a player (in any of kPlayerMembers) runs only with a live
//    session of that player in its `Authorization: Bearer` header; otherwise it is refused
//    with the envelope and nothing runs. The handler learns the session's player (Caller).
//  - Retries. A request with an `Idempotency-Key` that changes something is answered once:
//    its reply (done or refused) is stored under the key for a day, and a repeat of the key
//    gets that reply again without running. Two copies arriving at once are run one after the
//    other, so the second is a replay — in other processes of a shared store too, where the
//    first copy claims the key in the database and the others wait for its reply. Requests
//    that only read are never stored.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Database.hpp"
#include "IdempotencyStore.hpp"
#include "RequestBody.hpp"
#include "Sessions.hpp"

namespace caucora::server {

// The body members through which a request names a player.
constexpr const char* kPlayerMembers[] = {"user_id", "userid", "userId", "user1", "user2"};

// The sender of a request as its session proves it.
struct Caller {
    std::optional<std::int64_t> userId;  // set when the request carried a live session
    std::string token;                   // that session's token
};

// How long a copy waits for another process's copy of its key before it is refused.
constexpr std::chrono::seconds kAwaitReplyLimit{10};

class RequestGuard {
public:
    RequestGuard(Database& db, SessionCache& sessions) : db_(db), sessions_(sessions) {}

    using Handler = std::function<std::string(const Caller&)>;

    // Refuses, replays or runs `handler` (see the head of this file) and returns the reply.
    // `authorization` and `idempotencyKey` are the header values, empty when absent.
    std::string handle(const std::string& path, const RequestBody& body, std::string_view authorization,
                       std::string_view idempotencyKey, const Handler& handler);

private:
    Caller identify(const RequestBody& body, std::string_view authorization);
    // Shared store: claims `key` for this request (nullopt), or waits for the reply of the copy
    // that holds it; refuses after kAwaitReplyLimit.
    std::optional<StoredReply> claimOrAwaitReply(const std::string& key);
    std::string runAndStore(const std::string& path, const Caller& caller, const std::string& key,
                            const Handler& handler);

    Database& db_;
    SessionCache& sessions_;
    std::mutex inFlightMutex_;
    std::condition_variable inFlightDone_;
    std::set<std::string, std::less<>> inFlight_;  // keys whose first copy is running
    std::int64_t lastPrune_ = 0;                   // under inFlightMutex_
};

// The reply text with a "session_token" member of `token` added (replays hand out a new one).
std::string withSessionToken(const std::string& reply, const std::string& token);

}  // namespace caucora::server
