#pragma once
// The two ways a request fails. Both reach the client as the envelope with "successCode" 0;
// they differ in the HTTP status: a refused request (wrong password, not your turn) is an
// ordinary 200 reply the screens show, a malformed one is a 400.

#include <stdexcept>

namespace caucora::server {

// The request was well formed but cannot be done; the text is shown to the player.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body is not what the protocol says (not JSON, wrong member type, bad number).
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace caucora::server
