#pragma once
// The player's session with the game server: the token that login, sign-up (e-mail and
// Facebook) and a password set hand out, sent back as "Authorization: Bearer <token>" with
// every request while the client has one.
//
//  - A token is 64 lowercase hex digits (32 random bytes of the server's); anything else a
//    reply or the file holds is no token and is ignored.
//  - It lives in a file of its own in the writable directory ("session_token"), readable and
//    writable by the user only, replaced atomically (a new file renamed over the old one), so
//    a crash leaves the old token or the new one, never half of one. It is not kept in the
//    stored settings, which hold no secret, and it never reaches the log.
//  - The channel (ServerListener) captures it from the replies and forgets it at logout, so
//    no screen has to know about it.
//
// Read from the file each time: requests are few, and the writable directory may change.
// Main thread only.

#include <string>
#include <string_view>

namespace caucora {

class SessionToken {
public:
    static constexpr std::size_t kLength = 64;
    static constexpr const char* kFileName = "session_token";

    // The token kept, or "" when there is none (or the file holds no well-formed token).
    static std::string current();
    // Keeps `token` in place of the current one; false (nothing changed) when it is not a
    // well-formed token or the file cannot be written.
    static bool replace(std::string_view token);
    static void forget();

    static bool isWellFormed(std::string_view token);
    // The header line for `token`: "Authorization: Bearer <token>".
    static std::string headerLine(std::string_view token);

private:
    static std::string path();
};

}  // namespace caucora
