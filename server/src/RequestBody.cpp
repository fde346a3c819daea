/*
 * Parses a request body into a JSON object and reads its members as checked values. The
 * constructor parses under a depth limit, tries once more with a known malformed member replaced,
 * and throws BadRequest unless an object results. The readers build on each other: value() finds a
 * member, text() requires a string, and id() and integer() parse that string with parseDecimal().
 * A missing member reads as empty text, which id() refuses and integer() replaces with its
 * fallback.
 */
#include "RequestBody.hpp"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>

#include "Errors.hpp"

namespace caucora::server {

namespace {
// The client sends "{[]}" for the statistics of an interrupted Full Primary visit, which makes
// the whole body invalid JSON. That member carries nothing in Full Primary, so this one form is
// read as the empty statistics the other Full Primary reports send.
constexpr std::string_view kBrokenEmptyStat = "\"correct_incorrect_stat\":{[]}";
constexpr std::string_view kEmptyStat = "\"correct_incorrect_stat\":[{}]";
// The iterative parser keeps its state in its own stack instead of recursing, so deep nesting
// cannot exhaust the call stack. Text that is not valid UTF-8 fails the parse.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// Passes the reader's events on to the document, failing once arrays and objects nest
// deeper than the limit.
class DepthLimit {
public:
    DepthLimit(rapidjson::Document& document, int maxDepth) : document_(document), maxDepth_(maxDepth) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned i) { return document_.Uint(i); }
    bool Int64(std::int64_t i) { return document_.Int64(i); }
    bool Uint64(std::uint64_t i) { return document_.Uint64(i); }
    bool Double(double d) { return document_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return document_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return document_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document_.Key(s, n, copy); }
    // Counts before comparing: with a limit of 2, the third bracket of [[[ makes depth_ 3 and
    // returns false, which stops the reader. depth_ then stays above the limit, where tooDeep()
    // sees it.
    bool StartObject() { return ++depth_ <= maxDepth_ && document_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return document_.EndObject(members);
    }
    bool StartArray() { return ++depth_ <= maxDepth_ && document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return document_.EndArray(elements);
    }

    bool tooDeep() const { return depth_ > maxDepth_; }

private:
    rapidjson::Document& document_;
    int maxDepth_;
    int depth_ = 0;
};

enum class ParseOutcome { Parsed, Invalid, TooDeep };

ParseOutcome parseInto(rapidjson::Document& document, std::string_view text) {
    ParseOutcome outcome = ParseOutcome::Invalid;
    auto generate = [&](rapidjson::Document& target) {
        DepthLimit handler(target, RequestBody::kMaxBodyDepth);
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        const bool parsed = !reader.Parse<kParseFlags>(stream, handler).IsError();
        outcome = parsed ? ParseOutcome::Parsed : handler.tooDeep() ? ParseOutcome::TooDeep : ParseOutcome::Invalid;
        return parsed;
    };
    // Populate() takes over the parsed value only when generate returns true, so a failed parse
    // leaves the null set here.
    document.SetNull();
    document.Populate(generate);
    return outcome;
}

}  // namespace

// The largest value, 9223372036854775807, has 19 digits; a greater number of the same length is
// caught by from_chars. The whole text must be used up, so 12a is refused, though out may already
// hold 12. A leading minus is accepted, a plus or a space is not.
bool parseDecimal(std::string_view text, std::int64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

RequestBody::RequestBody(std::string_view text) {
    ParseOutcome outcome = parseInto(document_, text);
    // Only a body that failed to parse is changed, so a valid one that happens to hold these
    // characters inside a string is left alone.
    if (outcome == ParseOutcome::Invalid) {
        const auto at = text.find(kBrokenEmptyStat);
        if (at != std::string_view::npos) {
            std::string repaired(text);
            repaired.replace(at, kBrokenEmptyStat.size(), kEmptyStat);
            // The document copies its strings while parsing, so repaired need not outlive this
            // block.
            outcome = parseInto(document_, repaired);
        }
    }
    if (outcome == ParseOutcome::TooDeep) throw BadRequest("The request body is nested too deeply");
    if (outcome != ParseOutcome::Parsed) throw BadRequest("The request body is not valid JSON");
    if (!document_.IsObject()) throw BadRequest("The request body must be a JSON object");
}

const rapidjson::Value* RequestBody::value(const char* name) const {
    // FindMember needs an object, which the constructor has made sure of.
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
    // An empty string counts as missing here, and the fallback is returned without a check against
    // low and high.
    if (raw.empty()) return fallback;
    std::int64_t out = 0;
    if (!parseDecimal(raw, out) || out < low || out > high) {
        throw BadRequest(std::string("Member \"") + name + "\" must be a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high));
    }
    return out;
}

}  // namespace caucora::server
