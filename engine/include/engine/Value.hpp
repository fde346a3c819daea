#pragma once
// A small variant used for scene parameters and stored values: none, int, float, double, bool
// or string, with the conversions the game relies on.
//
//   asInt:    int as is; float/double truncated; bool 0/1; text read as a leading decimal
//             integer ("12abc" → 12, "abc" → 0, " -3" → -3).
//   asString: int in decimal; bool "true"/"false"; float/double with %g-like shortest text.
//   asBool:   text is false only for "", "0" and "false"; numbers are false only for 0.

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value {
public:
    enum class Type { None, Int, Float, Double, Bool, String };

    Value() = default;
    Value(int value) : data_(value) {}
    Value(float value) : data_(value) {}
    Value(double value) : data_(value) {}
    Value(bool value) : data_(value) {}
    Value(std::string value) : data_(std::move(value)) {}
    Value(const char* value) : data_(std::string(value ? value : "")) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::None; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, int, float, double, bool, std::string> data_;
};

using ValueMap = std::unordered_map<std::string, Value>;
using ValueVector = std::vector<Value>;

// Reads a leading decimal integer the way stored texts are parsed throughout the game.
int leadingInt(const std::string& text);
long long leadingLong(const std::string& text);

}  // namespace engine
