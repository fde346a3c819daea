#pragma once
// Routing of the server's requests to their handlers, and the one place where every request
// passes the same checks.
//
// JSON requests: every request kind is a POST of one JSON object to its path and gets the
// envelope back, whatever happens:
//   - done:                       200, "successCode" 1 and the kind's members;
//   - refused (Refusal):          200, "successCode" 0 and the reason, which the screens show;
//   - malformed (BadRequest, not JSON, a member of the wrong type, a body over the size
//     limit, an unknown path):    4xx with the envelope;
//   - any other failure:          500 with the envelope; the cause goes to the log only.
// Before its handler, a JSON request passes, in order: the body is parsed; a request for
// another edition of the app (an "appid" other than this server's) is refused; a limited
// attempt (login, sign-up, password reset) over its limit is refused; then the RequestGuard
// checks the sender's session and replays a repeated idempotency key (see RequestGuard.hpp).
//
// Pages: GET (and form POST) handlers that return a whole HttpResponse; an error status
// with no body of its own gets the envelope too.
//
// Routes are added before the server starts and never change afterwards, so handle() runs on
// many worker threads at once without a lock.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AttemptLimits.hpp"
#include "HttpMessage.hpp"
#include "Log.hpp"
#include "RequestBody.hpp"
#include "RequestGuard.hpp"

namespace caucora::server {

class Router {
public:
    // Returns the whole reply text of a JSON request; gets the body and the sender as its
    // session proves it (see RequestGuard).
    using JsonHandler = std::function<std::string(const RequestBody&, const Caller&)>;
    using PageHandler = std::function<HttpResponse(const HttpRequest&)>;

    Router(Log& log, std::string appId, AttemptLimits& limits, RequestGuard& guard);

    // Serves POST `path` with `handler`.
    void json(const std::string& path, JsonHandler handler);
    // Serves `method` `path` with `handler`.
    void page(const std::string& method, const std::string& path, PageHandler handler);
    // Serves GET of every path that starts with `prefix` (the handler reads the rest).
    void pagesUnder(const std::string& prefix, PageHandler handler);

    // Runs the request's handler; never throws.
    HttpResponse handle(const HttpRequest& request) const;

    // The envelope reply for an HTTP error status (400, 404, 413, 431, 500 ...).
    static HttpResponse errorReply(int status);

private:
    HttpResponse runJson(const JsonHandler& handler, const HttpRequest& request) const;
    HttpResponse runPage(const PageHandler& handler, const HttpRequest& request) const;

    Log& log_;
    std::string appId_;
    AttemptLimits& limits_;
    RequestGuard& guard_;
    std::map<std::string, JsonHandler, std::less<>> json_;
    std::map<std::string, PageHandler, std::less<>> pages_;  // keyed by "METHOD path"
    std::vector<std::pair<std::string, PageHandler>> prefixes_;
};

}  // namespace caucora::server
