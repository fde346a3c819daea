#pragma once
// Replies remembered by the client's Idempotency-Key, so that a retried request (the same key)
// is answered as the first time and changes nothing again. A key is kept for a day together
// with who sent it and to which path; a session token in a reply is never stored: a replay
// hands out a fresh session of the same player instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Connection.hpp"

namespace caucora::server {

constexpr std::int64_t kIdempotencyKeySeconds = 24 * 3600;

struct StoredReply {
    std::string path;
    std::int64_t callerId = 0;   // the session's player when it was sent, 0 for none
    std::string reply;           // without its "session_token" member
    std::int64_t sessionFor = 0; // when the reply carried a session: whose
    std::string senderDigest;    // digest of the session token it came with, "" for none

    // A claim: a copy of the request is running and its reply is not stored yet.
    bool pending() const { return reply.empty(); }
};

// A claim that was not answered within this long is abandoned (its process stopped).
constexpr std::int64_t kReplyClaimSeconds = 60;

// The reply stored under `key` within the last day.
std::optional<StoredReply> findStoredReply(Connection& c, std::string_view key);
void storeReply(Connection& c, std::string_view key, const StoredReply& stored);
// Claims `key` for a request about to run, unless a reply or a live claim holds it; true when
// this call claimed it. The reply stored later replaces the claim.
bool claimReply(Connection& c, std::string_view key);
// Gives a claim up (the request ended without a reply to store); a stored reply stays.
void releaseReplyClaim(Connection& c, std::string_view key);
// Forgets keys older than a day.
void pruneStoredReplies(Connection& c);

}  // namespace caucora::server
