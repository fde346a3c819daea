#pragma once
// Builds a reply: the envelope ("successCode" an integer, "successText" a string) followed by
// the members the reading screen uses. Values the client reads as text are written as JSON
// strings even when they are numbers; the few members read as JSON numbers say so by type.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace caucora::server {

class Reply {
public:
    // Starts the object with the envelope; `expectedBytes` reserves room for a long reply.
    Reply(bool success, std::string_view text, size_t expectedBytes = 0);

    Reply& member(std::string_view name, std::string_view value);
    Reply& member(std::string_view name, const char* value) { return member(name, std::string_view(value)); }
    Reply& member(std::string_view name, const std::string& value) { return member(name, std::string_view(value)); }
    // An integer written as a decimal JSON string ("12"), the protocol's usual number form.
    Reply& decimal(std::string_view name, std::int64_t value);
    // An integer written as a JSON number.
    Reply& number(std::string_view name, std::int64_t value);

    // Arrays of objects: beginArray, then beginObject/.../endObject per element, endArray.
    Reply& beginArray(std::string_view name);
    Reply& endArray();
    Reply& beginObject();
    Reply& endObject();

    // Closes the object and returns the text.
    std::string finish();

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

// The envelope alone.
std::string envelope(bool success, std::string_view text);

}  // namespace caucora::server
