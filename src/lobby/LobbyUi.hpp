#pragma once
// Small builders shared by the lobby's screens: labels, coloured buttons, frame buttons, the
// first-visit hints and the "logEvent" host message.

#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"

namespace engine {
class Label;
class MenuItemSprite;
class Node;
class Ref;
}  // namespace engine

namespace caucora {

class TutorialDelegate;

namespace lobby {

using ButtonCallback = std::function<void(engine::Ref* sender)>;

// A label in a font of the search paths, its glyphs in `color`; nullptr without the font.
engine::Label* createLabel(const std::string& text, const std::string& font, float size,
                           const engine::Color3B& color = engine::Color3B::WHITE);

// A button whose looks are two coloured layers of `size` (the pressed one passed through
// Utility::createSelectedLayer), with `text` centred on it ("OpenSans-Regular.ttf" 30,
// white).
engine::MenuItemSprite* createLayerButton(const engine::Color4B& normal, const engine::Color4B& pressed,
                                          const engine::Size& size, const std::string& text, int tag,
                                          ButtonCallback callback);

// A button whose two looks are sprites of one frame; nullptr when the frame is unknown.
engine::MenuItemSprite* createFrameButton(const std::string& frameName, int tag, ButtonCallback callback);

// Sets the colour of both looks of a button.
void setButtonColour(engine::MenuItemSprite* item, const engine::Color3B& colour);

// Shows a first-visit hint (a TutorialLayer, kTutorialOverlayTag) over the running scene at
// kTutorialOverlayZOrder, unless one is shown already, with `owner` told when it has been tapped through.
void showHint(TutorialDelegate* owner, const std::vector<std::string>& pages);
// Removes the hint from the running scene (with clean-up).
void removeHint();
// Removes the hint that would tell `owner` from the scene `ownerNode` is in, while that scene
// stays on screen: a screen replaced under its hint must not be told after it has gone.
void removeHintOf(engine::Node* ownerNode, TutorialDelegate* owner);

// Host message "logEvent" with "ACTION", "Category" and "Label" all `what`.
void sendLogEvent(const std::string& what);

}  // namespace lobby
}  // namespace caucora
