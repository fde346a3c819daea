#pragma once
// Limits on the requests that cost a password hash or that an attacker would repeat to
// guess: logins, sign-ups, password sets and password-reset mails (and the reset page's
// form). Each is counted twice, per account (the e-mail, Facebook id or user id it names)
// and per client address; an attempt over either limit is refused with the envelope before
// any work is done. The defaults are far above what a person does, so only a burst meets
// them.

#include <chrono>
#include <memory>
#include <string>

#include "HttpMessage.hpp"
#include "RateLimiter.hpp"
#include "RequestBody.hpp"

namespace caucora::server {

struct AttemptLimitSettings {
    int perAccountPerHour = 30;   // 0: no limit
    int perAddressPerHour = 600;  // 0: no limit
};

class AttemptLimits {
public:
    explicit AttemptLimits(AttemptLimitSettings settings);

    // Throws Refusal when `path` is a limited request and its account or address is over
    // its limit; does nothing for other paths. `body` may be null (a form post).
    void check(const std::string& path, const RequestBody* body, const HttpRequest& request);

private:
    RateLimiter perAccount_;
    RateLimiter perAddress_;
};

}  // namespace caucora::server
