/*
 * Finds the handler for a request, runs it and turns whatever comes out into an HttpResponse. JSON
 * paths and exact pages are looked up in maps, and prefixes are tried only for a GET that no exact
 * page serves. runJson() puts the body, edition, limit and guard checks in front of the handler,
 * while runPage() calls its handler directly.
 */
#include "Router.hpp"

#include "Errors.hpp"
#include "Reply.hpp"

namespace caucora::server {

namespace {
constexpr const char* kJson = "application/json; charset=utf-8";

HttpResponse jsonReply(int status, std::string text) { return HttpResponse{status, kJson, std::move(text)}; }
}  // namespace

Router::Router(Log& log, std::string appId, AttemptLimits& limits, RequestGuard& guard)
    : log_(log), appId_(std::move(appId)), limits_(limits), guard_(guard) {}

// Adding the same path again replaces the earlier handler.
void Router::json(const std::string& path, JsonHandler handler) { json_[path] = std::move(handler); }

void Router::page(const std::string& method, const std::string& path, PageHandler handler) {
    pages_[method + " " + path] = std::move(handler);
}

// Prefixes are tried in the order they were added and the first match wins, so a longer prefix
// must be added before a shorter one that covers it.
void Router::pagesUnder(const std::string& prefix, PageHandler handler) {
    prefixes_.emplace_back(prefix, std::move(handler));
}

// A status without a text of its own, such as 400 or 405, gets the first one; 500 and above share
// the last.
HttpResponse Router::errorReply(int status) {
    const char* text = "The request could not be read";
    if (status == 404) text = "Unknown request";
    if (status == 413) text = "The request is too large";
    if (status == 431) text = "The request headers are too large";
    if (status >= 500) text = "The server could not complete the request";
    return jsonReply(status, envelope(false, text));
}

HttpResponse Router::handle(const HttpRequest& request) const {
    const auto started = std::chrono::steady_clock::now();
    // Stands as the answer unless a route below replaces it, so an unknown path is logged with its
    // 404 as well.
    HttpResponse response = errorReply(404);
    if (request.method == "POST") {
        if (auto it = json_.find(request.path); it != json_.end()) response = runJson(it->second, request);
    }
    if (auto it = pages_.find(request.method + " " + request.path); it != pages_.end()) {
        response = runPage(it->second, request);
    } else if (request.method == "GET") {
        for (const auto& [prefix, handler] : prefixes_) {
            if (request.path.compare(0, prefix.size(), prefix) == 0) {
                response = runPage(handler, request);
                break;
            }
        }
    }
    log_.request(request.method, request.path, response.status, std::chrono::steady_clock::now() - started);
    return response;
}

HttpResponse Router::runJson(const JsonHandler& handler, const HttpRequest& request) const {
    try {
        const RequestBody body(request.body);
        const std::string sentAppId = body.text("appid");
        // Only a filled-in appid is compared; a request without one is let through.
        if (!sentAppId.empty() && sentAppId != appId_) throw Refusal("This server runs another edition of the game");
        // Runs before the guard, so a replay of a stored reply has to pass the limits too.
        limits_.check(request.path, &body, request);
        return jsonReply(200, guard_.handle(request.path, body, request.header("Authorization"),
                                            request.header("Idempotency-Key"),
                                            [&](const Caller& caller) { return handler(body, caller); }));
    } catch (const Refusal& e) {
        return jsonReply(200, envelope(false, e.what()));
    } catch (const BadRequest& e) {
        return jsonReply(400, envelope(false, e.what()));
    } catch (const std::exception& e) {
        log_.line("failure on " + request.path + ": " + e.what());
        return errorReply(500);
    }
}

HttpResponse Router::runPage(const PageHandler& handler, const HttpRequest& request) const {
    try {
        HttpResponse response = handler(request);
        // A handler's own error page is kept: a 404 with a body goes out as it is, while a 404
        // with an empty body becomes the envelope.
        if (response.status >= 400 && response.body.empty()) return errorReply(response.status);
        return response;
    } catch (const std::exception& e) {
        log_.line("failure on " + request.path + ": " + e.what());
        return errorReply(500);
    }
}

}  // namespace caucora::server
