#pragma once
// Sessions: what proves that a request comes from the player it names. Login, sign-up and the
// password set hand out a token of 32 random bytes (64 lowercase hex characters); the client
// sends it back as `Authorization: Bearer <token>`. The server keeps only the token's digest,
// so a copy of the database logs nobody in. A session lives until its player logs out or
// changes the password.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Connection.hpp"

namespace caucora::server {

// Starts a session of `userId` and returns its token (the only time it exists in the clear).
std::string openSession(Connection& c, std::int64_t userId);

// The player whose live session `token` is; nullopt for an unknown or malformed token.
std::optional<std::int64_t> sessionUser(Connection& c, std::string_view token);

// Ends every session of `userId`, except the one of `keepToken` when given.
void endSessions(Connection& c, std::int64_t userId, std::string_view keepToken = {});

// The token of an `Authorization: Bearer <token>` header value; empty when it is not one.
std::string bearerToken(std::string_view authorization);

}  // namespace caucora::server
