#pragma once
// Reading one frame description of a sprite-sheet property list (formats 0 to 3), and the
// "{x,y}" / "{{x,y},{w,h}}" texts those formats use. Private to the SpriteFrameCache.

#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Value.hpp"

namespace engine::sheet {

struct FrameDescription {
    Rect rect;  // in texture pixels, y down; the unrotated frame's width and height
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// nullopt for a malformed description; `error` then says what is wrong.
std::optional<FrameDescription> readFrame(const Value& entry, int format, std::string& error);

// Exact texts only: every number must be a complete finite decimal, nothing else but braces,
// commas and spaces, and exactly as many numbers as the shape has.
std::optional<Vec2> parsePoint(const std::string& text);
std::optional<Size> parseSize(const std::string& text);
std::optional<Rect> parseRect(const std::string& text);

}  // namespace engine::sheet
