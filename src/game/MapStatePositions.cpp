/*
 * Finds a state's centre in the positions file and scales it to the map frame's present size. The
 * file is asked for again on each call, and a failed lookup is logged before it returns no
 * position.
 */
#include "game/MapStatePositions.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Value.hpp"

namespace caucora {
namespace {

// Whole and fractional numbers both pass; a coordinate written as text does not.
bool isNumber(const engine::Value& value) {
    const auto type = value.getType();
    return type == engine::Value::Type::Int || type == engine::Value::Type::Float ||
           type == engine::Value::Type::Double;
}

}  // namespace

std::optional<engine::Vec2> statePositionOnMap(const std::string& stateId, const engine::Size& mapFrameSize) {
    const engine::ValueMap positions = engine::FileUtils::getInstance()->getValueMapFromFile(kStatePositionsFile);
    const auto entry = positions.find("State" + stateId);
    if (entry == positions.end() || entry->second.getType() != engine::Value::Type::Map) {
        engine::log("No map position for state %s", stateId.c_str());
        return std::nullopt;
    }
    const engine::ValueMap& centre = entry->second.asValueMap();
    const auto x = centre.find("positionX");
    const auto y = centre.find("positionY");
    if (x == centre.end() || y == centre.end() || !isNumber(x->second) || !isNumber(y->second)) {
        engine::log("Malformed map position for state %s", stateId.c_str());
        return std::nullopt;
    }
    // Each axis has its own scale. In a frame of 1332 × 1162, the entry (333, 290.5) becomes (666,
    // 581).
    return engine::Vec2{mapFrameSize.width / kStatePositionsFrameWidth * x->second.asFloat(),
                        mapFrameSize.height / kStatePositionsFrameHeight * y->second.asFloat()};
}

}  // namespace caucora
