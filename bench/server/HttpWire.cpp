/*
 * Builds request text and cuts replies out of a growing byte buffer by their Content-Length. A
 * reply stays in the buffer until it is complete, and bytes after it are kept for the next call.
 */
#include "HttpWire.hpp"

#include <rapidjson/document.h>
#include <strings.h>

#include <cstdlib>

namespace bench_server {

std::string jsonPost(std::string_view path, std::string_view body, std::string_view token,
                     std::string_view idempotencyKey) {
    std::string out;
    out.reserve(256 + body.size());
    out.append("POST ").append(path).append(" HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    out.append("Content-Type: application/json; charset=utf-8\r\nContent-Length: ");
    out.append(std::to_string(body.size())).append("\r\n");
    if (!token.empty()) out.append("Authorization: Bearer ").append(token).append("\r\n");
    if (!idempotencyKey.empty()) out.append("Idempotency-Key: ").append(idempotencyKey).append("\r\n");
    out.append("\r\n").append(body);
    return out;
}

bool ReplyReader::next(int& status, std::string& body) {
    const size_t headerEnd = buffer_.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return false;
    size_t length = 0;
    // Each position found is the line break before a header, hence the + 2. The walk stops at
    // headerEnd, which is the break after the last header. Without a Content-Length the body
    // counts as empty.
    for (size_t line = buffer_.find("\r\n"); line < headerEnd; line = buffer_.find("\r\n", line + 2)) {
        constexpr std::string_view kLength = "content-length:";
        if (strncasecmp(buffer_.c_str() + line + 2, kLength.data(), kLength.size()) == 0) {
            length = std::strtoul(buffer_.c_str() + line + 2 + kLength.size(), nullptr, 10);
        }
    }
    // With the headers ending at 90 and a length of 10, a reply needs 90 + 4 + 10 = 104 bytes.
    if (buffer_.size() < headerEnd + 4 + length) return false;
    status = buffer_.size() > 12 ? std::atoi(buffer_.c_str() + 9) : 0;  // "HTTP/1.1 NNN"
    body.assign(buffer_, headerEnd + 4, length);
    buffer_.erase(0, headerEnd + 4 + length);
    return true;
}

std::string jsonText(const std::string& json, const char* name) {
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    // A missing member, a member that is not a string and text that does not parse all give an
    // empty string.
    if (!d.IsObject() || !d.HasMember(name) || !d[name].IsString()) return {};
    return d[name].GetString();
}

}  // namespace bench_server
