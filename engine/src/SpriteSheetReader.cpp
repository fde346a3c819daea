/*
 * Converts one property-list entry of a sprite sheet into a FrameDescription and refuses malformed
 * entries. readFrame() picks a reader by format number: format 0 takes separate numeric members,
 * while the others send brace texts through readShape() to the parse functions, which share
 * parseNumbers(). The step that fails writes the error text, and the failure travels back up as
 * false or nullopt. Signs of sizes are checked once at the end, for every format.
 */
#include "SpriteSheetReader.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine::sheet {
namespace {

// Braces turn into spaces and commas end a number, so "{{1,2},{3,4}}" is cut into "  1", "2 ", "
// 3" and "4  ", which give 1, 2, 3 and 4.
template <std::size_t N>
std::optional<std::array<float, N>> parseNumbers(const std::string& text) {
    std::array<float, N> numbers{};
    std::size_t count = 0;
    std::string token;
    auto finishToken = [&]() -> bool {
        std::size_t first = token.find_first_not_of(" \t");
        std::size_t last = token.find_last_not_of(" \t");
        // Refuses a blank piece, as in "1,,2", and a number beyond the Nth, which also keeps the
        // write below inside the array.
        if (first == std::string::npos || count >= N) return false;
        const std::string number = token.substr(first, last - first + 1);
        char* end = nullptr;
        // strtof reports a range error through errno but does not clear it on success, so an older
        // error would look like a new one.
        errno = 0;
        const float value = std::strtof(number.c_str(), &end);
        // The end pointer must reach the end of the text, which rejects "12px" and "1 2". The
        // finite check rejects "inf" and "nan", which strtof accepts.
        if (errno != 0 || end != number.c_str() + number.size() || !std::isfinite(value)) return false;
        numbers[count++] = value;
        token.clear();
        return true;
    };
    for (char c : text) {
        if (c == '{' || c == '}') {
            token += ' ';
        } else if (c == ',') {
            if (!finishToken()) return std::nullopt;
        } else {
            token += c;
        }
    }
    // The last number has no comma after it and is finished here. Empty text fails as a blank
    // piece, and too few numbers fail on the count.
    if (!finishToken() || count != N) return std::nullopt;
    return numbers;
}

const Value* member(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// Looks at the stored type only, so a number written as text is refused.
bool isNumber(const Value& value) {
    const auto type = value.getType();
    return type == Value::Type::Int || type == Value::Type::Float || type == Value::Type::Double;
}

// A required number; false when missing or not a number.
bool readNumber(const ValueMap& map, const char* key, float& out, std::string& error) {
    const Value* value = member(map, key);
    if (!value || !isNumber(*value) || !std::isfinite(value->asFloat())) {
        error = std::string("missing or non-numeric ") + key;
        return false;
    }
    out = value->asFloat();
    return true;
}

// A required text member holding a shape of N numbers.
template <typename Shape>
bool readShape(const ValueMap& map, const char* key, std::optional<Shape> (*parse)(const std::string&),
               Shape& out, std::string& error) {
    const Value* value = member(map, key);
    std::optional<Shape> parsed;
    // Only a text is handed to the parser. A missing member, another type and a failed parse share
    // one error, and `out` is written only on success.
    if (value && value->getType() == Value::Type::String) parsed = parse(value->asString());
    if (!parsed) {
        error = std::string("missing or malformed ") + key;
        return false;
    }
    out = *parsed;
    return true;
}

bool readFormat0(const ValueMap& map, FrameDescription& frame, std::string& error) {
    // Left unset, because the chain below stops at the first failure and the values are used only
    // after all eight reads succeed.
    float x, y, width, height, offsetX, offsetY, originalWidth, originalHeight;
    if (!readNumber(map, "x", x, error) || !readNumber(map, "y", y, error) ||
        !readNumber(map, "width", width, error) || !readNumber(map, "height", height, error) ||
        !readNumber(map, "offsetX", offsetX, error) || !readNumber(map, "offsetY", offsetY, error) ||
        !readNumber(map, "originalWidth", originalWidth, error) ||
        !readNumber(map, "originalHeight", originalHeight, error)) {
        return false;
    }
    frame.rect = Rect{x, y, width, height};
    frame.offset = Vec2{offsetX, offsetY};
    // Some tools write the original size negated; only its magnitude means anything.
    frame.originalSize = Size{std::fabs(originalWidth), std::fabs(originalHeight)};
    return true;
}

bool readFormat1Or2(const ValueMap& map, int format, FrameDescription& frame, std::string& error) {
    if (!readShape(map, "frame", &parseRect, frame.rect, error) ||
        !readShape(map, "offset", &parsePoint, frame.offset, error) ||
        !readShape(map, "sourceSize", &parseSize, frame.originalSize, error)) {
        return false;
    }
    // Format 1 ignores a "rotated" member. In format 2 a missing one leaves the frame upright.
    if (format == 2) {
        if (const Value* rotated = member(map, "rotated")) frame.rotated = rotated->asBool();
    }
    return true;
}

bool readFormat3(const ValueMap& map, FrameDescription& frame, std::string& error) {
    Size spriteSize;
    if (!readShape(map, "spriteSize", &parseSize, spriteSize, error) ||
        !readShape(map, "spriteOffset", &parsePoint, frame.offset, error) ||
        !readShape(map, "spriteSourceSize", &parseSize, frame.originalSize, error) ||
        !readShape(map, "textureRect", &parseRect, frame.rect, error)) {
        return false;
    }
    // Only the origin of textureRect is kept: spriteSize {60,40} with textureRect
    // {{10,20},{40,60}} gives a 60×40 rectangle at (10, 20), the unrotated size that
    // FrameDescription promises.
    frame.rect.size = spriteSize;
    if (const Value* rotated = member(map, "textureRotated")) frame.rotated = rotated->asBool();
    // Aliases are optional, and entries that are empty or not texts are dropped without failing
    // the frame.
    if (const Value* aliases = member(map, "aliases")) {
        for (const Value& alias : aliases->asValueVector()) {
            if (alias.getType() == Value::Type::String && !alias.asString().empty()) {
                frame.aliases.push_back(alias.asString());
            }
        }
    }
    return true;
}

}  // namespace

std::optional<Vec2> parsePoint(const std::string& text) {
    const auto numbers = parseNumbers<2>(text);
    if (!numbers) return std::nullopt;
    return Vec2{(*numbers)[0], (*numbers)[1]};
}

std::optional<Size> parseSize(const std::string& text) {
    const auto numbers = parseNumbers<2>(text);
    if (!numbers) return std::nullopt;
    return Size{(*numbers)[0], (*numbers)[1]};
}

std::optional<Rect> parseRect(const std::string& text) {
    const auto numbers = parseNumbers<4>(text);
    if (!numbers) return std::nullopt;
    return Rect{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

std::optional<FrameDescription> readFrame(const Value& entry, int format, std::string& error) {
    if (entry.getType() != Value::Type::Map) {
        error = "not a dictionary";
        return std::nullopt;
    }
    const ValueMap& map = entry.asValueMap();
    // Its defaults, upright and without aliases, stand for whatever a format does not supply.
    FrameDescription frame;
    bool read = false;
    switch (format) {
        case 0: read = readFormat0(map, frame, error); break;
        case 1:
        case 2: read = readFormat1Or2(map, format, frame, error); break;
        case 3: read = readFormat3(map, frame, error); break;
        default: error = "unknown format"; break;
    }
    if (!read) return std::nullopt;
    // Zero sizes pass, and offsets may be negative. The origin is not checked here, since that
    // needs the texture; SpriteFrameCache tests it in fitsInTexture().
    if (frame.rect.size.width < 0 || frame.rect.size.height < 0 || frame.originalSize.width < 0 ||
        frame.originalSize.height < 0) {
        error = "negative size";
        return std::nullopt;
    }
    return frame;
}

}  // namespace engine::sheet
