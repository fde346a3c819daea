/*
 * Converts a variant value to whichever type the caller asks for, without failing: where no
 * sensible conversion exists the result is 0, false or empty. The scalar conversions choose their
 * branch at compile time for each type the variant can hold, while maps and vectors sit behind a
 * Box and are reached through their own accessors. Strings become integers through leadingLong and
 * leadingInt, which read a number at the start and ignore what follows.
 */
#include "engine/Value.hpp"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace engine {

long long leadingLong(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // One sign at most is taken and a digit must follow directly, so "- 5" gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // next digit of 7 still fits and gives LLONG_MAX, while an 8 saturates.
        if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;  // saturate
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

namespace {
// Truncates towards zero; out-of-range values saturate and NaN reads as 0 (a plain cast of
// either is undefined).
int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}
}  // namespace

int leadingInt(const std::string& text) {
    const long long value = leadingLong(text);
    // Clamped while still a long long, so "3000000000" gives INT_MAX rather than a wrapped number.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

Value::Value(ValueMap map) : data_(Box<ValueMap>(std::move(map))) {}
Value::Value(ValueVector vector) : data_(Box<ValueVector>(std::move(vector))) {}

namespace {
// Defined by exclusion: a new variant type that is neither arithmetic, string nor monostate would
// count as a box and convert to 0, false or "".
template <typename T>
constexpr bool isBox = !std::is_arithmetic_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, std::monostate>;
}

const ValueMap& Value::asValueMap() const {
    // Static, so the returned reference stays valid when this value holds something else.
    static const ValueMap empty;
    if (auto* box = std::get_if<Box<ValueMap>>(&data_)) return *box->held;
    return empty;
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    if (auto* box = std::get_if<Box<ValueVector>>(&data_)) return *box->held;
    return empty;
}

bool operator==(const Value& a, const Value& b) {
    // Values of different types are never equal, so the int 1 differs from the bool true. It also
    // makes the std::get below certain to find its type.
    if (a.data_.index() != b.data_.index()) return false;
    if (a.getType() == Value::Type::Map) return a.asValueMap() == b.asValueMap();
    if (a.getType() == Value::Type::Vector) return a.asValueVector() == b.asValueVector();
    return std::visit(
        [&](const auto& left) -> bool {
            using T = std::decay_t<decltype(left)>;
            // Maps and vectors were compared by content above; this branch only lets the visitor
            // compile for them.
            if constexpr (isBox<T>) return false;
            else return left == std::get<T>(b.data_);
        },
        a.data_);
}

int Value::asInt() const {
    return std::visit(
        [](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || isBox<T>) return 0;
            else if constexpr (std::is_same_v<T, std::string>) return leadingInt(v);
            else if constexpr (std::is_floating_point_v<T>) return truncateToInt(v);
            else return static_cast<int>(v);
        },
        data_);
}

double Value::asDouble() const {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || isBox<T>) return 0;
            else if constexpr (std::is_same_v<T, std::string>) {
                double parsed = 0;
                // Reads a leading number, so "1.5x" gives 1.5, and text without one gives 0.
                return std::sscanf(v.c_str(), "%lf", &parsed) == 1 ? parsed : 0.0;
            } else return static_cast<double>(v);
        },
        data_);
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    return std::visit(
        [](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            // The match on text is exact: "0.0" and "False" both read as true.
            if constexpr (std::is_same_v<T, std::monostate> || isBox<T>) return false;
            else if constexpr (std::is_same_v<T, std::string>) return !(v.empty() || v == "0" || v == "false");
            else return v != 0;
        },
        data_);
}

std::string Value::asString() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || isBox<T>) return "";
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, int>) return std::to_string(v);
            else {
                char buffer[64];
                // Seven significant digits show 0.1f as "0.1" but shorten a double such as
                // 0.123456789 to "0.1234568", so this text is not for exact round trips.
                std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
                return buffer;
            }
        },
        data_);
}

}  // namespace engine
