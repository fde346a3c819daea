#pragma once
// A request body as the protocol defines it: one JSON object whose members are strings
// (the one exception, "correct_incorrect_stat", is read as a JSON value). Reading a member of
// the wrong type throws BadRequest; a missing member reads as empty, as the client's builders
// send every member of a request and an absent value only means an empty one.
//
// The text is parsed without recursion and refused past kMaxBodyDepth levels of nesting, so no
// body, however deep, can exhaust a thread's stack; the protocol's own bodies are four
// levels deep at most.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace caucora::server {

class RequestBody {
public:
    static constexpr int kMaxBodyDepth = 32;

    // Throws BadRequest unless `text` is one JSON object.
    explicit RequestBody(std::string_view text);

    // The string member `name`, or empty when absent.
    std::string text(const char* name) const;
    // A decimal id (1 or more) in the string member `name`.
    std::int64_t id(const char* name) const;
    // A decimal integer in [low, high] in the string member `name`; `fallback` when empty.
    std::int64_t integer(const char* name, std::int64_t low, std::int64_t high, std::int64_t fallback) const;
    // The raw member, or null when absent.
    const rapidjson::Value* value(const char* name) const;

private:
    rapidjson::Document document_;
};

// Parses a whole decimal integer ("12", "-3"); false for anything else or out of range.
bool parseDecimal(std::string_view text, std::int64_t& out);

}  // namespace caucora::server
