#pragma once
// Small builders shared by the account and menu screens: pictures found by name, labels in
// the game's fonts, picture buttons, the title bar. Each returns nullptr when its picture or
// font cannot be found (the engine logs which), and `addTo` skips a missing part, so a
// screen with a missing asset still comes up, without that part.

#include <string>

#include "engine/Geometry.hpp"
#include "engine/MenuItem.hpp"

namespace engine {
class EditBox;
class EditBoxDelegate;
class Label;
class LayerColor;
class MenuItemLabel;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

namespace caucora::parts {

inline constexpr const char* kFontBlack = "Lato-Black.ttf";
inline constexpr const char* kFontBold = "Lato-Bold.ttf";
inline constexpr const char* kFontRegular = "OpenSans-Regular.ttf";

// A frame of a loaded sprite sheet, else the picture file of that name.
engine::Sprite* spriteNamed(const std::string& name);

engine::Label* makeLabel(const std::string& text, const std::string& font, float size,
                         const engine::Color3B& color = engine::Color3B::WHITE);

// A button whose normal and pressed looks are the same picture.
engine::MenuItemSprite* makeImageButton(const std::string& picture, int tag, engine::MenuItem::Callback callback);
// A button that is a piece of text.
engine::MenuItemLabel* makeTextButton(const std::string& text, const std::string& font, float size, int tag,
                                      engine::MenuItem::Callback callback,
                                      const engine::Color3B& color = engine::Color3B::WHITE);

// Adds `child` to `parent` when both exist; returns the child.
template <typename T>
T* addTo(engine::Node* parent, T* child, int zOrder = 0);

// A bar across the top of the screen, `heightShare` of the visible height, with `title`
// centred in "Lato-Black.ttf" (size 40 unless given).
engine::LayerColor* makeTitleBar(const engine::Color3B& color, float heightShare, const std::string& title,
                                 float titleSize = 40);

// A text box the size of its background picture ("EditWhite.png", "EditBoxField.png" …) with
// the forms' look: "OpenSans-Regular.ttf" 35 in black, the placeholder in grey 136, a return
// key of the done kind. Never null (a missing picture gives a box of `fallbackSize`).
engine::EditBox* makeEntryBox(const std::string& picture, const std::string& placeholder, int tag,
                              engine::EditBoxDelegate* delegate, engine::Size fallbackSize = {500, 84});

// The room a lobby screen's table fills: as wide as the top bar (whole points), from
// `bottomEdge` (world y) up to the top bar's bottom edge (whole points), centred across the
// screen. Without a top bar the lobby's proportions stand in (8.5% of the height).
struct TableArea {
    engine::Vec2 origin;
    engine::Size size;
};
TableArea tableAreaUnderTopBar(const engine::Node* topBar, float bottomEdge);
// The world y of a node's top edge (0 without a node).
float topEdgeOf(const engine::Node* node);

// The grey full-screen background of the account screens.
engine::LayerColor* makeGreyBackground();

}  // namespace caucora::parts

#include "engine/Node.hpp"

namespace caucora::parts {

template <typename T>
T* addTo(engine::Node* parent, T* child, int zOrder) {
    if (parent && child) parent->addChild(child, zOrder);
    return child;
}

}  // namespace caucora::parts
