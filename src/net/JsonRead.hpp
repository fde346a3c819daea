#pragma once
// Reading server JSON without trusting it. Every helper checks the type before touching a
// value, so a reply of the wrong shape reads as empty or 0 instead of crashing:
//
//   readString: string member → its text; number member → its decimal text; else "".
//   readInt:    number member → its value (clamped to int, fractions truncated);
//               string member → its leading decimal integer ("12abc" → 12, "abc" → 0); else 0.
//   findArray / findObject: the member when it has that type, else nullptr.
//   parseObject: true when the text parses and its root is an object (see below).

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/Value.hpp"

namespace caucora::json {

// The member `key` of `object`, or nullptr when `object` is no object or lacks it.
inline const rapidjson::Value* findMember(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

inline bool hasString(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* member = findMember(object, key);
    return member && member->IsString();
}

inline const rapidjson::Value* findArray(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* member = findMember(object, key);
    return member && member->IsArray() ? member : nullptr;
}

inline const rapidjson::Value* findObject(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* member = findMember(object, key);
    return member && member->IsObject() ? member : nullptr;
}

// A number as the decimal text a server would have sent ("12", "-3", "2.5").
inline std::string numberText(const rapidjson::Value& number) {
    if (number.IsInt64()) return std::to_string(number.GetInt64());
    if (number.IsUint64()) return std::to_string(number.GetUint64());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    number.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

inline std::string readString(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* member = findMember(object, key);
    if (!member) return {};
    if (member->IsString()) return std::string(member->GetString(), member->GetStringLength());
    if (member->IsNumber()) return numberText(*member);
    return {};
}

inline int clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

inline int readInt(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* member = findMember(object, key);
    if (!member) return 0;
    if (member->IsInt()) return member->GetInt();
    if (member->IsInt64()) return member->GetInt64() < 0 ? INT_MIN : INT_MAX;
    if (member->IsUint64()) return INT_MAX;
    if (member->IsNumber()) return clampToInt(member->GetDouble());
    if (member->IsString()) return engine::leadingInt(std::string(member->GetString(), member->GetStringLength()));
    return 0;
}

// The parse is iterative, so no nesting can exhaust the stack. A delegate reads the reply it
// is told through ServerListener::readReply instead, which spares the second parse.
inline bool parseObject(const std::string& text, rapidjson::Document& document) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    return !document.HasParseError() && document.IsObject();
}

}  // namespace caucora::json
