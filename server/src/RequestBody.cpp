#include "RequestBody.hpp"

#include <charconv>

#include "Errors.hpp"

namespace caucora::server {

namespace {
// The client sends "{[]}" for the statistics of an interrupted Full Primary visit, which makes
// the whole body invalid JSON. That member carries nothing in Full Primary, so this one form is
// read as the empty statistics the other Full Primary reports send.
constexpr std::string_view kBrokenEmptyStat = "\"correct_incorrect_stat\":{[]}";
constexpr std::string_view kEmptyStat = "\"correct_incorrect_stat\":[{}]";
}  // namespace

bool parseDecimal(std::string_view text, std::int64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

RequestBody::RequestBody(std::string_view text) {
    document_.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document_.HasParseError()) {
        const auto at = text.find(kBrokenEmptyStat);
        if (at != std::string_view::npos) {
            std::string repaired(text);
            repaired.replace(at, kBrokenEmptyStat.size(), kEmptyStat);
            document_.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(repaired.data(), repaired.size());
        }
    }
    if (document_.HasParseError()) throw BadRequest("The request body is not valid JSON");
    if (!document_.IsObject()) throw BadRequest("The request body must be a JSON object");
}

const rapidjson::Value* RequestBody::value(const char* name) const {
    auto it = document_.FindMember(name);
    return it == document_.MemberEnd() ? nullptr : &it->value;
}

std::string RequestBody::text(const char* name) const {
    const auto* v = value(name);
    if (!v) return {};
    if (!v->IsString()) throw BadRequest(std::string("Member \"") + name + "\" must be a string");
    return std::string(v->GetString(), v->GetStringLength());
}

std::int64_t RequestBody::id(const char* name) const {
    std::int64_t out = 0;
    if (!parseDecimal(text(name), out) || out < 1) {
        throw BadRequest(std::string("Member \"") + name + "\" must be a decimal id");
    }
    return out;
}

std::int64_t RequestBody::integer(const char* name, std::int64_t low, std::int64_t high,
                                  std::int64_t fallback) const {
    const std::string raw = text(name);
    if (raw.empty()) return fallback;
    std::int64_t out = 0;
    if (!parseDecimal(raw, out) || out < low || out > high) {
        throw BadRequest(std::string("Member \"") + name + "\" must be a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high));
    }
    return out;
}

}  // namespace caucora::server
