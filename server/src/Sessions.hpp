#pragma once
// Sessions: what proves that a request comes from the player it names. Login, sign-up and the
// password set hand out a token of 32 random bytes (64 lowercase hex characters); the client
// sends it back as `Authorization: Bearer <token>`. The server keeps only the token's digest,
// so a copy of the database logs nobody in. A session lives until its player logs out or
// changes the password.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Connection.hpp"

namespace caucora::server {

// Live sessions by token digest, kept in memory so that a request need not read the database
// to learn who sent it. Every end of a session empties it once committed, and an entry read
// while an end was committing is not kept, so it never outlives its session.
class SessionCache {
public:
    // A cache that is not `enabled` keeps nothing: every find reads the database (for a store
    // that other processes change too).
    explicit SessionCache(bool enabled = true) : enabled_(enabled) {}

    // The player of the session with this token digest; reads the database on a miss.
    template <typename ReadSession>
    std::optional<std::int64_t> find(const std::string& digest, ReadSession&& read) {
        if (!enabled_) return read();
        std::uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = users_.find(digest);
            if (it != users_.end()) return it->second;
            seen = generation_;
        }
        const std::optional<std::int64_t> user = read();
        if (user) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (generation_ == seen) {
                if (users_.size() >= kMaxEntries) users_.clear();
                users_.emplace(digest, *user);
            }
        }
        return user;
    }
    // Forgets every session (after some were ended).
    void clear();

private:
    static constexpr size_t kMaxEntries = 100000;
    const bool enabled_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::int64_t> users_;  // token digest -> player
    std::uint64_t generation_ = 0;                          // counts clear() calls
};

// Starts a session of `userId` and returns its token (the only time it exists in the clear).
std::string openSession(Connection& c, std::int64_t userId);

// The player whose live session `token` is; nullopt for an unknown or malformed token.
std::optional<std::int64_t> sessionUser(Connection& c, std::string_view token);
// The same through the cache; `read` runs `work` on a consistent snapshot of the database.
std::optional<std::int64_t> sessionUser(SessionCache& cache, std::string_view token,
                                        const std::function<std::optional<std::int64_t>(const std::string& digest)>& read);

// The player of a session by its token digest.
std::optional<std::int64_t> sessionUserOfDigest(Connection& c, const std::string& digest);

// Inside a write: ends every session of `userId`, except the one of `keepToken` when given,
// and empties `cache` once that is committed.
void endSessions(Connection& c, SessionCache& cache, std::int64_t userId, std::string_view keepToken = {});

// The token of an `Authorization: Bearer <token>` header value; empty when it is not one.
std::string bearerToken(std::string_view authorization);

}  // namespace caucora::server
