#pragma once
// Touching the screen as a finger does: every tap goes through the director's event
// dispatcher (touch began, then ended, at one point), so hit-testing, swallowing overlays and
// disabled menus work exactly as they do for a person. Typing goes through the text box's
// own keyboard interface after a tap on the box has started its editing.

#include <string>

#include "engine/Geometry.hpp"

namespace engine {
class EditBox;
class Node;
}  // namespace engine

namespace caucora::desktop {

void tapAt(engine::Vec2 worldPoint);
// Taps the centre of the node; false (and no touch) when the node is null or not shown.
bool tapNode(const engine::Node* node);
// Taps the box, types the text key by key and presses the return key, which ends the editing
// as the phone keyboard does. False when the box did not start editing (disabled, hidden or
// covered by something that took the tap).
bool typeInto(engine::EditBox* box, const std::string& text);

}  // namespace caucora::desktop
