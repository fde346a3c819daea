#pragma once
// A small variant used for scene parameters, stored values and property lists: none, int,
// float, double, bool, string, or a nested map or vector (copied deeply, like the rest).
//
//   asInt:    int as is; float/double truncated (saturating at the int range, NaN → 0);
//             bool 0/1; text read as a leading decimal integer ("12abc" → 12, "abc" → 0,
//             " -3" → -3), saturating too.
//   asString: int in decimal; bool "true"/"false"; float/double with %g-like shortest text.
//   asBool:   text is false only for "", "0" and "false"; numbers are false only for 0.

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { None, Int, Float, Double, Bool, String, Map, Vector };

    Value() = default;
    Value(int value) : data_(value) {}
    Value(float value) : data_(value) {}
    Value(double value) : data_(value) {}
    Value(bool value) : data_(value) {}
    Value(std::string value) : data_(std::move(value)) {}
    Value(const char* value) : data_(std::string(value ? value : "")) {}
    Value(ValueMap map);
    Value(ValueVector vector);

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::None; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // The nested map or vector; an empty one for any other type.
    const ValueMap& asValueMap() const;
    const ValueVector& asValueVector() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    // Boxes give the recursive types value semantics inside the variant.
    template <typename T>
    struct Box {
        std::unique_ptr<T> held;
        Box() : held(std::make_unique<T>()) {}
        explicit Box(T value) : held(std::make_unique<T>(std::move(value))) {}
        Box(const Box& o) : held(std::make_unique<T>(*o.held)) {}
        Box(Box&&) noexcept = default;
        Box& operator=(const Box& o) { held = std::make_unique<T>(*o.held); return *this; }
        Box& operator=(Box&&) noexcept = default;
    };
    std::variant<std::monostate, int, float, double, bool, std::string, Box<ValueMap>, Box<ValueVector>> data_;
};

// Reads a leading decimal integer the way stored texts are parsed throughout the game;
// numbers beyond the type's range saturate.
int leadingInt(const std::string& text);
long long leadingLong(const std::string& text);

}  // namespace engine
