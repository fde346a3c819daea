/*
 * Writes JSON straight into a buffer as the calls come, without building a tree first. The
 * constructor opens the outer object, members follow in call order and finish() closes it. The
 * writer places the commas, but the caller must pair each begin with its end.
 */
#include "Reply.hpp"

#include <charconv>

namespace caucora::server {

namespace {
rapidjson::SizeType size(std::string_view s) { return static_cast<rapidjson::SizeType>(s.size()); }
}  // namespace

Reply::Reply(bool success, std::string_view text, size_t expectedBytes) : writer_(buffer_) {
    if (expectedBytes > 0) {
        buffer_.Reserve(expectedBytes);
    }
    writer_.StartObject();
    writer_.Key("successCode");
    writer_.Int(success ? 1 : 0);
    writer_.Key("successText");
    writer_.String(text.data(), size(text));
}

Reply& Reply::member(std::string_view name, std::string_view value) {
    writer_.Key(name.data(), size(name));
    writer_.String(value.data(), size(value));
    return *this;
}

Reply& Reply::decimal(std::string_view name, std::int64_t value) {
    // Digits need no escaping, so the quoted text is written as it stands.
    char quoted[24];
    quoted[0] = '"';
    // The longest value, -9223372036854775808, has 20 characters and takes 22 of the 24 with its
    // quotes, so to_chars cannot run out of room and its error code needs no check.
    char* end = std::to_chars(quoted + 1, quoted + sizeof quoted - 1, value).ptr;
    *end++ = '"';
    writer_.Key(name.data(), size(name));
    writer_.RawValue(quoted, static_cast<size_t>(end - quoted), rapidjson::kStringType);
    return *this;
}

Reply& Reply::number(std::string_view name, std::int64_t value) {
    writer_.Key(name.data(), size(name));
    writer_.Int64(value);
    return *this;
}

Reply& Reply::beginArray(std::string_view name) {
    writer_.Key(name.data(), size(name));
    writer_.StartArray();
    return *this;
}

Reply& Reply::endArray() {
    writer_.EndArray();
    return *this;
}

Reply& Reply::beginObject() {
    writer_.StartObject();
    return *this;
}

Reply& Reply::endObject() {
    writer_.EndObject();
    return *this;
}

// Closes the object that the constructor opened, so it must be called once, after the inner arrays
// and objects are closed.
std::string Reply::finish() {
    writer_.EndObject();
    return std::string(buffer_.GetString(), buffer_.GetSize());
}

std::string envelope(bool success, std::string_view text) { return Reply(success, text).finish(); }

}  // namespace caucora::server
