/*
 * Builds the pieces that screens are put together from. Pictures go through one lookup, which the
 * picture buttons and entry boxes share, and text through one label maker, which the text buttons
 * and the title bar share. The title bar and the grey background come back already placed on the
 * visible area; placing the other parts is left to the caller. No state is kept between calls.
 */
#include "account/ScreenParts.hpp"

#include <algorithm>
#include <cmath>

#include "app/Utility.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace caucora::parts {

engine::Sprite* spriteNamed(const std::string& name) {
    // A loaded frame wins over a file of the same name, so what comes back can depend on the
    // sheets loaded before the call.
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(name))
        return engine::Sprite::createWithSpriteFrameName(name);
    return engine::Sprite::create(name);
}

engine::Label* makeLabel(const std::string& text, const std::string& font, float size, const engine::Color3B& color) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    if (label) label->setTextColor(engine::Color4B(color));
    return label;
}

engine::MenuItemSprite* makeImageButton(const std::string& picture, int tag, engine::MenuItem::Callback callback) {
    engine::Sprite* normal = spriteNamed(picture);
    engine::Sprite* pressed = spriteNamed(picture);
    if (!normal) return nullptr;
    auto* item = engine::MenuItemSprite::create(normal, pressed, std::move(callback));
    if (item) item->setTag(tag);
    return item;
}

engine::MenuItemLabel* makeTextButton(const std::string& text, const std::string& font, float size, int tag,
                                      engine::MenuItem::Callback callback, const engine::Color3B& color) {
    engine::Label* label = makeLabel(text, font, size, color);
    if (!label) return nullptr;
    auto* item = engine::MenuItemLabel::create(label, std::move(callback));
    if (item) item->setTag(tag);
    return item;
}

engine::LayerColor* makeTitleBar(const engine::Color3B& color, float heightShare, const std::string& title,
                                 float titleSize) {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    const float height = visible.height * heightShare;
    auto* bar = engine::LayerColor::create(engine::Color4B(color, 255), visible.width, height);
    // Placed by its lower left corner: with 1000 visible and a share of 0.085 the bar is 85 high
    // and starts 915 above the visible origin.
    bar->setPosition(origin.x, origin.y + visible.height - height);
    if (engine::Label* label = makeLabel(title, kFontBlack, titleSize)) {
        // In the bar's own coordinates, so the visible origin is not added again.
        label->setPosition(visible.width / 2, height / 2);
        bar->addChild(label);
    }
    return bar;
}

engine::EditBox* makeEntryBox(const std::string& picture, const std::string& placeholder, int tag,
                              engine::EditBoxDelegate* delegate, engine::Size fallbackSize) {
    engine::Sprite* background = spriteNamed(picture);
    const engine::Size size = background ? background->getContentSize() : fallbackSize;
    engine::EditBox* box = engine::EditBox::create(size, background);
    box->setFont(kFontRegular, 35);
    box->setFontColor(engine::Color3B::BLACK);
    box->setPlaceholder(placeholder);
    box->setPlaceholderFontColor(engine::Color3B{136, 136, 136});
    box->setReturnKey(engine::EditBoxReturnKey::Done);
    box->setDelegate(delegate);
    box->setTag(tag);
    return box;
}

TableArea tableAreaUnderTopBar(const engine::Node* topBar, float bottomEdge) {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    float width = visible.width;
    float top = origin.y + visible.height * (1 - 0.085f);
    if (topBar) {
        width = topBar->getContentSize().width;
        // The bar's point (0, 0) is its lower left corner, so this is the world height of its
        // bottom edge.
        top = topBar->convertToWorldSpace(engine::Vec2{0, 0}).y;
    }
    width = std::floor(width);
    // Rounded down so the table never reaches into the bar: from 100.5 up to 915 gives 814, not
    // 814.5. A bottom edge above the bar gives height 0 instead of a negative one.
    const float height = std::max(0.0f, std::floor(top - bottomEdge));
    // What the rounding took off the width is split between both sides.
    return {engine::Vec2{origin.x + (visible.width - width) / 2, bottomEdge}, engine::Size{width, height}};
}

float topEdgeOf(const engine::Node* node) {
    if (!node) return 0;
    return node->convertToWorldSpace(engine::Vec2{0, node->getContentSize().height}).y;
}

engine::LayerColor* makeGreyBackground() {
    const engine::Size visible = Utility::getVisibleSize();
    auto* background = engine::LayerColor::create(engine::Color4B(154, 154, 154, 255), visible.width, visible.height);
    background->setPosition(Utility::getOrigin());
    return background;
}

}  // namespace caucora::parts
