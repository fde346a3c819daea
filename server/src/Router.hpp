#pragma once
// HTTP routing of the JSON requests. Every request kind is a POST of one JSON object to its
// path and gets the envelope back, whatever happens:
//   - done:                       200, "successCode" 1 and the kind's members;
//   - refused (Refusal):          200, "successCode" 0 and the reason, which the screens show;
//   - malformed (BadRequest, not JSON, a member of the wrong type, a body over the size
//     limit, an unknown path):    4xx with the envelope;
//   - any other failure:          500 with the envelope; the cause goes to the log only.
// A request for another edition of the app (an "appid" other than this server's) is refused.

#include <httplib.h>

#include <functional>
#include <string>

#include "Log.hpp"
#include "RequestBody.hpp"
#include "RequestGuard.hpp"

namespace caucora::server {

class Router {
public:
    // Gets the body and the sender as its session proves it (see RequestGuard).
    using JsonHandler = std::function<std::string(const RequestBody&, const Caller&)>;

    Router(httplib::Server& http, Log& log, std::string appId, RequestGuard& guard);

    // Serves POST `path` with `handler`, which returns the whole reply text.
    void json(const std::string& path, JsonHandler handler);

    httplib::Server& http() { return http_; }

private:
    httplib::Server& http_;
    Log& log_;
    std::string appId_;
    RequestGuard& guard_;
};

// Makes every error status that has no body of its own answer with the envelope.
void installErrorReplies(httplib::Server& http);

}  // namespace caucora::server
