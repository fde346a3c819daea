#pragma once
// Where each state lies on the map, from "stateImages.plist" (found through the search
// paths): a dictionary "State<id>" → dictionary with numbers "positionX", "positionY", the
// state's centre in a 666 × 581 frame with the origin at the bottom left. Positions are
// scaled to the map frame's size.
//
// The file is outside input: a missing file, a missing or malformed entry gives no position.

#include <optional>
#include <string>

#include "engine/Geometry.hpp"

namespace caucora {

inline constexpr const char* kStatePositionsFile = "stateImages.plist";
inline constexpr float kStatePositionsFrameWidth = 666.0f;
inline constexpr float kStatePositionsFrameHeight = 581.0f;

std::optional<engine::Vec2> statePositionOnMap(const std::string& stateId, const engine::Size& mapFrameSize);

}  // namespace caucora
