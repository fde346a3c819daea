#pragma once
// The reply to one `HttpRequest`, handed to the request's completion on the main thread.
//
//  - status −1 (`kNoReply`): the request provably never reached a server (connection
//    refused, name not resolved, time-out while connecting, TLS certificate rejected,
//    nothing sent), so a re-send is safe; the body is empty and the error text says why;
//  - status 0 (`kNoCompleteReply`): the request went out but no complete reply came back
//    (time-out, connection broken, reply truncated or too large); the server may have acted
//    on it, so it is a failure and must not be re-sent as if nothing happened;
//  - status 2xx: succeeded, with the server's body;
//  - any other status: failed, but still carries the server's body.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HttpRequest.hpp"
#include "engine/HttpTransport.hpp"
#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class HttpResponse : public Ref {
public:
    static constexpr long kNoReply = HttpOutcome::kNeverSent;
    static constexpr long kNoCompleteReply = HttpOutcome::kNoCompleteReply;

    // A failed reply (status −1) to `request`, which it keeps alive.
    static HttpResponse* create(HttpRequest* request);
    bool init(HttpRequest* request) {
        request_ = request;
        return true;
    }

    HttpRequest* getRequest() const { return request_.get(); }

    bool isSucceeded() const { return succeeded_; }
    void setSucceeded(bool succeeded) { succeeded_ = succeeded; }

    long getStatusCode() const { return statusCode_; }
    void setStatusCode(long code) { statusCode_ = code; }

    const std::vector<char>& getBody() const { return body_; }
    std::string getBodyText() const { return std::string(body_.begin(), body_.end()); }
    void setBody(std::vector<char> body) { body_ = std::move(body); }
    void setBody(std::string_view text) { body_.assign(text.begin(), text.end()); }

    // Why the exchange failed; empty when it succeeded.
    const std::string& getErrorText() const { return errorText_; }
    void setErrorText(std::string text) { errorText_ = std::move(text); }

    // Public so that the factory can build it; use `create`.
    HttpResponse() = default;
    ~HttpResponse() override = default;

private:
    RefPtr<HttpRequest> request_;
    bool succeeded_ = false;
    long statusCode_ = kNoReply;
    std::vector<char> body_;
    std::string errorText_;
};

}  // namespace engine
