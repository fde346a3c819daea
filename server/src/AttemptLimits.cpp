/*
 * Limits how often the login, sign-up and password paths may be tried within an hour. A request to
 * a listed path is counted by client address and, if it names one, by account; a refusal from
 * either limiter throws Refusal. Paths outside the table pass freely.
 */
#include "AttemptLimits.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "Errors.hpp"

namespace caucora::server {

namespace {

constexpr auto kHour = std::chrono::hours(1);

struct LimitedPath {
    const char* path;
    std::array<const char*, 2> accountMembers;  // the first one that is not empty names the account
};

// The reset page's form post names its account by the mailed token.
constexpr std::array<LimitedPath, 5> kLimitedPaths{{
    {"/user/login", {"email", nullptr}},
    {"/user/register", {"email", "facebook_id"}},
    {"/user/resetPassword", {"email", nullptr}},
    {"/user/setPassword", {"userid", nullptr}},
    {"/user/reset_password", {"token", nullptr}},
}};

std::string lowercase(std::string text) {
    // The unsigned char parameter matters: tolower() is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Sign-up with an empty email and facebook_id "AB1" gives "ab1"; if both are empty, the result is
// empty.
std::string accountOf(const LimitedPath& limited, const RequestBody* body, const HttpRequest& request) {
    for (const char* member : limited.accountMembers) {
        if (!member) break;
        // A member of the wrong type is left for the handler to refuse as malformed.
        std::string value;
        if (body) {
            const rapidjson::Value* v = body->value(member);
            if (v && v->IsString()) value.assign(v->GetString(), v->GetStringLength());
        } else {
            value = request.param(member);
        }
        // Lowercased so that "Ann" and "ann" share one count.
        if (!value.empty()) return lowercase(std::move(value));
    }
    return {};
}

}  // namespace

AttemptLimits::AttemptLimits(AttemptLimitSettings settings)
    : perAccount_(settings.perAccountPerHour, kHour), perAddress_(settings.perAddressPerHour, kHour) {}

void AttemptLimits::check(const std::string& path, const RequestBody* body, const HttpRequest& request) {
    const auto limited = std::find_if(kLimitedPaths.begin(), kLimitedPaths.end(),
                                      [&](const LimitedPath& l) { return path == l.path; });
    if (limited == kLimitedPaths.end()) return;
    const std::string account = accountOf(*limited, body, request);
    // Both limiters are asked before either answer is used, so a refusal by address does not skip
    // the account's count. The path is part of the key, which keeps login attempts apart from
    // sign-ups.
    const bool addressAllowed = perAddress_.allow(path + " " + request.clientAddress);
    // Without an account only the address limit applies; otherwise all such requests would share
    // one count.
    const bool accountAllowed = account.empty() || perAccount_.allow(path + " " + account);
    if (!addressAllowed || !accountAllowed) {
        throw Refusal("Too many attempts. Please wait a while and try again");
    }
}

}  // namespace caucora::server
