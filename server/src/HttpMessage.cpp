/*
 * Finds headers and form parameters of a request by name, decoding parameters only as the search
 * reaches them.
 */
#include "HttpMessage.hpp"

#include <strings.h>

namespace caucora::server {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            // For "x%20y" the digits 2 and 0 give 32, a space; the index then skips both digits.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string formValue(std::string_view encoded, std::string_view name) {
    while (!encoded.empty()) {
        const size_t end = encoded.find('&');
        const std::string_view pair = encoded.substr(0, end);
        const size_t equals = pair.find('=');
        if (decode(pair.substr(0, equals)) == name) {
            // A name without '=' has an empty value; npos + 1 would wrap to 0 and return the name
            // itself.
            return equals == std::string_view::npos ? std::string() : decode(pair.substr(equals + 1));
        }
        // At the last pair npos + 1 would remove nothing and the loop would never end.
        if (end == std::string_view::npos) break;
        encoded.remove_prefix(end + 1);
    }
    return {};
}

std::string_view HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) return value;
    }
    return {};
}

std::string HttpRequest::param(std::string_view name) const {
    std::string value = formValue(query, name);
    // An empty value in the query counts as absent, so the body is tried next.
    if (!value.empty()) return value;
    const std::string_view type = header("Content-Type");
    // Compares just the 33 characters of the type, so a charset may follow it.
    if (type.substr(0, 33) == "application/x-www-form-urlencoded") return formValue(body, name);
    return {};
}

}  // namespace caucora::server
