#pragma once
// One HTTP request as the server's handlers see it, and the reply they give back. Plain
// values with no tie to the network library, so that routing and handlers can be tested
// and benchmarked without a socket. The connection layer (HttpServer) fills a request only
// once it is complete and within every limit.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace caucora::server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // the target up to '?', as sent (not decoded)
    std::string query;   // the target after '?', without it; empty when none
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::string body;
    std::string clientAddress;  // the peer's IP address as text

    // The first header of this name (case-insensitive), or empty.
    std::string_view header(std::string_view name) const;
    // A parameter of the query or, for a form post, of the body (decoded); empty when absent.
    std::string param(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
};

// The value of `name` in application/x-www-form-urlencoded text ("a=1&b=x%20y"), decoded;
// empty when absent. Malformed escapes are kept as they stand.
std::string formValue(std::string_view encoded, std::string_view name);

}  // namespace caucora::server
