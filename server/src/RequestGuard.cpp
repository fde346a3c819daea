/*
 * Decides, for each JSON request, whether its handler runs, is refused or is answered from a
 * stored reply. handle() looks for a stored reply before it works out the sender, because a replay
 * to the same sender must not depend on a session that may have ended since. A new key goes on to
 * runAndStore(), which stores the reply before the key is let go, so that a waiting copy finds it.
 * Session tokens are cut out of what is stored, and a replay opens a new session instead.
 */
#include "RequestGuard.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <thread>

#include "Errors.hpp"
#include "IdempotencyStore.hpp"
#include "PasswordHasher.hpp"
#include "Reply.hpp"
#include "Sessions.hpp"
#include "Users.hpp"

namespace caucora::server {

namespace {

constexpr const char* kSessionMember = "session_token";
// The least time between two prunes by one guard: after a prune at second 10000, the next stored
// reply that prunes is the first at 13600 or later.
constexpr std::int64_t kPruneSeconds = 3600;

// Requests that only read: answering them again changes nothing, so they are never stored.
constexpr std::array<std::string_view, 9> kReadOnlyPaths = {
    "/game/playYourGame", "/game/get_my_result", "/game/getMyGames", "/game/gameStatsByCandidateAndCategory",
    "/game/getQuestions", "/user/getLatestVersion", "/game/checkAppDetail", "/user/getParties_Candidates",
    "/user/checkEmailExist"};

// The whole path must match. A read-only path left out of the list is treated as a change, so a
// repeated key would get the old data again.
bool isReadOnly(std::string_view path) {
    return std::find(kReadOnlyPaths.begin(), kReadOnlyPaths.end(), path) != kReadOnlyPaths.end();
}

bool isIdempotencyKey(std::string_view key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char ch) {
               return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
           });
}

// Splits the session token off a reply: the reply without it, and the token ("" for none).
std::pair<std::string, std::string> splitSessionToken(const std::string& reply) {
    // The text search spares a reply without a token the parsing. A hit may lie inside another
    // value, so the member itself is checked below.
    if (reply.find(kSessionMember) == std::string::npos) return {reply, {}};
    rapidjson::Document d;
    d.Parse(reply.c_str(), reply.size());
    if (d.HasParseError() || !d.IsObject()) return {reply, {}};
    if (!d.HasMember(kSessionMember) || !d[kSessionMember].IsString()) return {reply, {}};
    std::string token = d[kSessionMember].GetString();
    // The token is copied out first, because its text belongs to the document. Removal may reorder
    // the other members, so the result is the same object but not always the same text.
    d.RemoveMember(kSessionMember);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    return {std::string(buffer.GetString(), buffer.GetSize()), token};
}

}  // namespace

// Gives back a reply that is not a JSON object as it is. It adds the member without looking for an
// existing one, so the reply must have had its token split off before.
std::string withSessionToken(const std::string& reply, const std::string& token) {
    rapidjson::Document d;
    d.Parse(reply.c_str(), reply.size());
    if (d.HasParseError() || !d.IsObject()) return reply;
    d.AddMember(rapidjson::StringRef(kSessionMember), rapidjson::Value(token.c_str(), d.GetAllocator()).Move(),
                d.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Each player member that is filled in must name the session's own player: with a session of
// player 7, user1 = 7 passes but user2 = 9 is refused. A request that names nobody passes without
// a session, and the caller's userId is then unset.
Caller RequestGuard::identify(const RequestBody& body, std::string_view authorization) {
    Caller caller;
    const std::string token = bearerToken(authorization);
    if (!token.empty()) {
        caller.userId = sessionUser(sessions_, token, [&](const std::string& digest) {
            return db_.read([&](Connection& c) { return sessionUserOfDigest(c, digest); });
        });
        // Kept only for a live session, so a non-empty caller.token elsewhere means that the
        // session was found.
        if (caller.userId) caller.token = token;
    }
    for (const char* member : kPlayerMembers) {
        const std::string named = body.text(member);
        if (named.empty()) continue;
        std::int64_t id = 0;
        if (!parseDecimal(named, id) || id <= 0) throw BadRequest(std::string("Member \"") + member + "\" must be a user id");
        if (!caller.userId) throw Refusal("Your session has ended; please log in again");
        if (*caller.userId != id) throw Refusal("This request is for another player");
    }
    return caller;
}

std::string RequestGuard::handle(const std::string& path, const RequestBody& body, std::string_view authorization,
                                 std::string_view idempotencyKey, const Handler& handler) {
    // Without a key, or for a read, the sender is still checked; only the storing and replaying
    // are skipped.
    if (idempotencyKey.empty() || isReadOnly(path)) return handler(identify(body, authorization));
    if (!isIdempotencyKey(idempotencyKey)) throw BadRequest("Idempotency-Key must be 32 lowercase hex characters");
    const std::string key(idempotencyKey);

    // One copy of a key at a time: a second one waits and then finds the first one's reply.
    {
        std::unique_lock<std::mutex> lock(inFlightMutex_);
        // The check and the insert happen under one lock, so two waiters woken together cannot
        // both take the key.
        inFlightDone_.wait(lock, [&] { return inFlight_.count(key) == 0; });
        inFlight_.insert(key);
    }
    struct Release {
        RequestGuard& guard;
        const std::string& key;
        ~Release() {
            {
                std::lock_guard<std::mutex> lock(guard.inFlightMutex_);
                guard.inFlight_.erase(key);
            }
            // Waiters for different keys share this condition, so waking just one might pick a
            // waiter whose key is still taken.
            guard.inFlightDone_.notify_all();
        }
    } release{*this, key};

    // With a shared store a copy may be running in another process: the key is claimed in the
    // database, and a claim that is not answered is given up, whatever ends the request.
    struct ClaimRelease {
        RequestGuard& guard;
        const std::string& key;
        bool held = false;
        // Compared with the count at the start, not with zero, so that only an exception begun
        // during this request gives up the claim. This object is destroyed before `release`, so
        // the claim is given up before a waiter in this process goes on.
        const int exceptionsBefore = std::uncaught_exceptions();
        ~ClaimRelease() {
            if (!held || std::uncaught_exceptions() == exceptionsBefore) return;
            try {
                guard.db_.write([&](Connection& c) { releaseReplyClaim(c, key); });
            } catch (...) {
                // The claim lapses by itself after kReplyClaimSeconds.
            }
        }
    } claim{*this, key};
    std::optional<StoredReply> stored;
    if (db_.sharedWithOtherProcesses()) {
        stored = claimOrAwaitReply(key);
        // When the wait ends in an exception, held stays false and the other copy's claim is left
        // alone.
        claim.held = !stored;
    } else {
        stored = db_.read([&](Connection& c) { return findStoredReply(c, key); });
    }
    const std::string token = bearerToken(authorization);
    // The first copy may have ended the session it came with (logout, a new password): its
    // retry, with the same key and the same token, still gets the reply it was given.
    const bool sameSender = stored && !stored->senderDigest.empty() && !token.empty() &&
                            stored->senderDigest == tokenDigest(token);
    const Caller caller = sameSender ? Caller{stored->callerId, token} : identify(body, authorization);
    if (stored) {
        // Both must match, with 0 standing for a caller without a session, so a key reused on
        // another path or by another player never shows the stored reply.
        if (stored->path != path || stored->callerId != caller.userId.value_or(0)) {
            throw Refusal("This request key was already used for another request");
        }
        if (stored->sessionFor == 0) return stored->reply;
        const std::string fresh = db_.write([&](Connection& c) { return openSession(c, stored->sessionFor); });
        return withSessionToken(stored->reply, fresh);
    }
    return runAndStore(path, caller, key, handler);
}

std::optional<StoredReply> RequestGuard::claimOrAwaitReply(const std::string& key) {
    const auto deadline = std::chrono::steady_clock::now() + kAwaitReplyLimit;
    for (;;) {
        // The claim is tried again in each round, so a waiter takes over and runs the request
        // itself once the holder has given up its claim.
        if (db_.write([&](Connection& c) { return claimReply(c, key); })) return std::nullopt;
        auto stored = db_.read([&](Connection& c) { return findStoredReply(c, key); });
        if (stored && !stored->pending()) return stored;
        if (std::chrono::steady_clock::now() >= deadline) {
            throw Refusal("This request is still being answered; please try again in a moment");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Runs the handler and stores its reply or its refusal. Any other exception passes straight
// through with nothing stored, so a retry with the same key runs the handler again.
std::string RequestGuard::runAndStore(const std::string& path, const Caller& caller, const std::string& key,
                                      const Handler& handler) {
    std::string reply;
    bool refused = false;
    std::string refusal;
    try {
        reply = handler(caller);
    } catch (const Refusal& e) {
        // A refusal is an answer too: the retry must not succeed where the first copy did not.
        refused = true;
        refusal = e.what();
        reply = envelope(false, refusal);
    }
    auto split = splitSessionToken(reply);
    const std::string token = std::move(split.second);
    StoredReply record{path, caller.userId.value_or(0), std::move(split.first), 0,
                       caller.token.empty() ? std::string() : tokenDigest(caller.token)};
    // The stored record names the player the new session belongs to, not the token. If the session
    // is not found, sessionFor stays 0 and replays carry no token.
    if (!token.empty()) {
        record.sessionFor = db_.read([&](Connection& c) { return sessionUser(c, token); }).value_or(0);
    }
    bool prune = false;
    {
        std::lock_guard<std::mutex> lock(inFlightMutex_);
        const std::int64_t now = nowSeconds();
        if (now - lastPrune_ >= kPruneSeconds) {
            // Set under the lock before the pruning itself, so that requests finishing at the same
            // moment do not all prune.
            lastPrune_ = now;
            prune = true;
        }
    }
    db_.write([&](Connection& c) {
        if (prune) pruneStoredReplies(c);
        storeReply(c, key, record);
    });
    // Thrown only after the refusal is stored. The router turns it into the same kind of envelope
    // that a replay returns as plain text.
    if (refused) throw Refusal(refusal);
    return reply;
}

}  // namespace caucora::server
