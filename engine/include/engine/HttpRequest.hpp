#pragma once
// One HTTP request as the game builds it: method, URL, header lines, body bytes, a tag that
// comes back with the reply, and the completion that receives the reply.
//
// Requests are main-thread objects (reference counts are not atomic): the client copies what
// the network needs when the request is sent, so changing a request after sending it changes
// nothing on the wire. The client keeps the request alive until its completion has run.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.hpp"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Method { GET, POST };
    // Runs on the main thread, once, with the reply to this request.
    using Completion = std::function<void(HttpClient* client, HttpResponse* response)>;

    // A GET with no URL, headers, body, tag or completion.
    static HttpRequest* create();
    bool init() { return true; }

    void setMethod(Method method) { method_ = method; }
    Method getMethod() const { return method_; }

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }

    // Whole lines, "Name: value", sent in this order.
    void setHeaders(std::vector<std::string> lines) { headers_ = std::move(lines); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setBody(const char* data, std::size_t size) { body_.assign(data, data + size); }
    void setBody(std::string_view text) { setBody(text.data(), text.size()); }
    const std::vector<char>& getBody() const { return body_; }

    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    void setCompletion(Completion completion) { completion_ = std::move(completion); }
    const Completion& getCompletion() const { return completion_; }

    // Public so that the factory can build it; use `create`.
    HttpRequest() = default;
    ~HttpRequest() override = default;

private:
    Method method_ = Method::GET;
    std::string url_;
    std::vector<std::string> headers_;
    std::vector<char> body_;
    std::string tag_;
    Completion completion_;
};

}  // namespace engine
