/*
 * Builds the lobby's labels and buttons and manages the single hint that can lie over a scene. The
 * builders hand back unattached nodes, which the caller positions and adds to a menu or bar. The
 * hint functions share no variable: they find the hint again by looking up TutorialLayer::kTag
 * among the scene's children, so that tag is the whole record of whether a hint is up. Results can
 * be null, and callers test for that.
 */
#include "lobby/LobbyUi.hpp"

#include "app/NativeBridge.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "menus/TutorialLayer.hpp"

namespace caucora::lobby {

engine::Label* createLabel(const std::string& text, const std::string& font, float size,
                           const engine::Color3B& color) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    // The text colour is made fully opaque, since Color3B carries no alpha.
    if (label) label->setTextColor(engine::Color4B(color, 255));
    return label;
}

engine::MenuItemSprite* createLayerButton(const engine::Color4B& normal, const engine::Color4B& pressed,
                                          const engine::Size& size, const std::string& text, int tag,
                                          ButtonCallback callback) {
    engine::LayerColor* normalLook = engine::LayerColor::create(normal, size.width, size.height);
    engine::Node* pressedLook =
        Utility::createSelectedLayer(engine::LayerColor::create(pressed, size.width, size.height));
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normalLook, pressedLook, std::move(callback));
    // The label is added after this check, because it becomes a child of the item and not of
    // either look, and so stays the same when the look changes.
    if (!item) return nullptr;
    item->setTag(tag);
    if (engine::Label* label = createLabel(text, "OpenSans-Regular.ttf", 30)) {
        label->setPosition(size.width / 2, size.height / 2);
        item->addChild(label, 1);
    }
    return item;
}

engine::MenuItemSprite* createFrameButton(const std::string& frameName, int tag, ButtonCallback callback) {
    // The same frame is fetched twice so that each look has a sprite of its own to hand to the
    // item.
    engine::Sprite* normal = Utility::getSpriteFromCache(frameName);
    engine::Sprite* pressed = Utility::getSpriteFromCache(frameName);
    if (!normal || !pressed) return nullptr;
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed, std::move(callback));
    if (item) item->setTag(tag);
    return item;
}

void setButtonColour(engine::MenuItemSprite* item, const engine::Color3B& colour) {
    // A null item is accepted, so callers can pass a builder's result straight on.
    if (!item) return;
    if (engine::Node* look = item->getNormalImage()) look->setColor(colour);
    if (engine::Node* look = item->getSelectedImage()) look->setColor(colour);
}

void showHint(TutorialDelegate* owner, const std::vector<std::string>& pages) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // One hint at a time: a list reloaded under a hint must not stack a second one.
    if (!scene || scene->getChildByTag(TutorialLayer::kTag)) return;
    TutorialLayer* hint = TutorialLayer::create(pages);
    if (!hint) return;
    hint->setTutorialDelegate(owner);
    scene->addChild(hint, TutorialLayer::kZOrder);
}

void removeHint() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->removeChildByTag(TutorialLayer::kTag, true);
    }
}

void removeHintOf(engine::Node* ownerNode, TutorialDelegate* owner) {
    // Climbs from the owner to the topmost node instead of asking the Director, because the
    // running scene may no longer be the one the owner sits in.
    engine::Node* scene = ownerNode;
    while (scene && scene->getParent()) scene = scene->getParent();
    // A scene that goes takes its hint along.
    if (!scene || !scene->isRunning()) return;
    auto* hint = dynamic_cast<TutorialLayer*>(scene->getChildByTag(TutorialLayer::kTag));
    // The delegate is compared because another screen of the same scene may have put up the hint;
    // that one stays.
    if (hint && hint->getTutorialDelegate() == owner) hint->removeFromParentAndCleanup(true);
}

void sendLogEvent(const std::string& what) {
    NativeBridge::shared()->sendMessage("logEvent", {{"ACTION", what}, {"Category", what}, {"Label", what}});
}

}  // namespace caucora::lobby
