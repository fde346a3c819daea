#include "Router.hpp"

#include "Errors.hpp"
#include "Reply.hpp"

namespace caucora::server {

namespace {
constexpr const char* kJson = "application/json; charset=utf-8";
}

Router::Router(httplib::Server& http, Log& log, std::string appId, RequestGuard& guard)
    : http_(http), log_(log), appId_(std::move(appId)), guard_(guard) {}

void Router::json(const std::string& path, JsonHandler handler) {
    // Captures by value: the router itself may be gone by the time requests arrive.
    http_.Post(path, [log = &log_, guard = &guard_, appId = appId_, path, handler = std::move(handler)](const httplib::Request& req,
                                                                                       httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        try {
            const RequestBody body(req.body);
            const std::string sentAppId = body.text("appid");
            if (!sentAppId.empty() && sentAppId != appId) throw Refusal("This server runs another edition of the game");
            res.set_content(guard->handle(path, body, req.get_header_value("Authorization"),
                                          req.get_header_value("Idempotency-Key"),
                                          [&](const Caller& caller) { return handler(body, caller); }),
                            kJson);
        } catch (const Refusal& e) {
            res.set_content(envelope(false, e.what()), kJson);
        } catch (const BadRequest& e) {
            res.status = 400;
            res.set_content(envelope(false, e.what()), kJson);
        } catch (const std::exception& e) {
            log->line("failure on " + path + ": " + e.what());
            res.status = 500;
            res.set_content(envelope(false, "The server could not complete the request"), kJson);
        }
        log->request(req.method, path, res.status == -1 ? 200 : res.status, std::chrono::steady_clock::now() - started);
    });
}

void installErrorReplies(httplib::Server& http) {
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const char* text = "The request could not be read";
        if (res.status == 404) text = "Unknown request";
        if (res.status == 413) text = "The request is too large";
        if (res.status >= 500) text = "The server could not complete the request";
        res.set_content(envelope(false, text), kJson);
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(envelope(false, "The server could not complete the request"), kJson);
    });
}

}  // namespace caucora::server
