/*
 * Maps bearer tokens to players through digests. Opening a session stores the digest of a new
 * token and gives the token itself back to the caller. A lookup checks the token's shape, digests
 * it and finds the player by that digest, either straight from the table or through the cache.
 * Ending sessions deletes rows inside a write and leaves the cache alone until that write has
 * committed.
 */
#include "Sessions.hpp"

#include <algorithm>
#include <cctype>

#include "PasswordHasher.hpp"
#include "Users.hpp"

namespace caucora::server {

namespace {
constexpr size_t kTokenLength = 64;

// Turns away malformed header values before any digest is computed or row read. Uppercase hex is
// refused too.
bool isSessionToken(std::string_view token) {
    return token.size() == kTokenLength && std::all_of(token.begin(), token.end(), [](char ch) {
               return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
           });
}
}  // namespace

std::string openSession(Connection& c, std::int64_t userId) {
    const std::string token = randomToken();
    c.prepare("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?1, ?2, ?3)")
        .bind(1, tokenDigest(token))
        .bind(2, userId)
        .bind(3, nowSeconds())
        .run();
    return token;
}

namespace {
std::optional<std::int64_t> userOfDigest(Connection& c, const std::string& digest) {
    Statement& s = c.prepare("SELECT user_id FROM sessions WHERE token_hash = ?1");
    s.bind(1, digest);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}
}  // namespace

// Emptying and counting happen under one lock. A find that read its session before this call then
// sees a different generation and does not store what it read.
void SessionCache::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    users_.clear();
    ++generation_;
}

std::optional<std::int64_t> sessionUser(Connection& c, std::string_view token) {
    if (!isSessionToken(token)) return std::nullopt;
    return userOfDigest(c, tokenDigest(token));
}

std::optional<std::int64_t> sessionUser(SessionCache& cache, std::string_view token,
                                        const std::function<std::optional<std::int64_t>(const std::string& digest)>& read) {
    if (!isSessionToken(token)) return std::nullopt;
    const std::string digest = tokenDigest(token);
    // The read runs only on a miss, and an unknown digest is not remembered, so it is read again
    // next time.
    return cache.find(digest, [&] { return read(digest); });
}

std::optional<std::int64_t> sessionUserOfDigest(Connection& c, const std::string& digest) { return userOfDigest(c, digest); }

void endSessions(Connection& c, SessionCache& cache, std::int64_t userId, std::string_view keepToken) {
    // Clearing before the commit would let another request read the old row and cache it again.
    // The cache is captured by reference, so it must still exist when the commit happens.
    c.afterCommit([&cache] { cache.clear(); });
    c.prepare("DELETE FROM sessions WHERE user_id = ?1 AND token_hash <> ?2")
        .bind(1, userId)
        .bind(2, keepToken.empty() ? std::string() : tokenDigest(keepToken))
        .run();
}

// For example "bearer  abc " gives "abc", while "Bearer " alone is too short and gives an empty
// text.
std::string bearerToken(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    if (authorization.size() <= kScheme.size()) return {};
    for (size_t i = 0; i < kScheme.size(); ++i) {
        // The scheme name is case-insensitive in HTTP.
        if (std::tolower(static_cast<unsigned char>(authorization[i])) !=
            std::tolower(static_cast<unsigned char>(kScheme[i]))) {
            return {};
        }
    }
    std::string_view token = authorization.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    return std::string(token);
}

}  // namespace caucora::server
