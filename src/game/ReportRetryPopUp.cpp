/*
 * Covers the screen with a shade that holds a message and a retry button, and passes a tap on to
 * the handler given at creation. The contents are built once in init, while the touch blocking is
 * tied to being on stage: onEnter registers a listener and onExit removes it. The pop-up does not
 * remove itself after a tap; that is left to its user.
 */
#include "game/ReportRetryPopUp.hpp"

#include "app/Utility.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Label.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "game/Pictures.hpp"

namespace caucora {

ReportRetryPopUp* ReportRetryPopUp::create(RetryHandler retry) {
    return engine::createAutoreleased<ReportRetryPopUp>(std::move(retry));
}

bool ReportRetryPopUp::init(RetryHandler retry) {
    const engine::Size visible = Utility::getVisibleSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, 190), visible.width, visible.height)) return false;
    setPosition(Utility::getOrigin());
    const float centreX = visible.width / 2;

    engine::Label* text = engine::Label::createWithTTF(engine::TTFConfig{"Lato-Black.ttf", 35}, kText,
                                                       engine::TextHAlignment::CENTER, 0.8f * visible.width);
    if (text) {
        text->setPosition(centreX, 0.55f * visible.height);
        addChild(text);
    }

    // Owns the handler, moved in here, and goes to whichever kind of button gets built. An empty
    // handler is skipped because calling an empty std::function throws.
    const auto tapped = [retry = std::move(retry)](engine::Ref*) {
        Utility::playButtonSound();
        if (retry) retry();
    };
    engine::MenuItem* button = nullptr;
    engine::Sprite* look = pictures::create("Retry.png");
    // The pressed look is a sprite of its own, so darkening it leaves the normal look unchanged.
    engine::Sprite* pressed = pictures::create("Retry.png");
    if (look && pressed) {
        pressed->setColor(engine::Color3B{170, 170, 170});
        button = engine::MenuItemSprite::create(look, pressed, tapped);
    } else if (engine::Label* label = engine::Label::createWithTTF(engine::TTFConfig{"Lato-Black.ttf", 35}, "TRY AGAIN",
                                                                   engine::TextHAlignment::CENTER)) {
        button = engine::MenuItemLabel::create(label, tapped);  // the picture is missing: words still show the way
    }
    if (button) {
        // Half the text's height below its centre is its lower edge. The button's centre goes 0.8
        // of its height under that, so a button 100 high leaves a gap of 30. Without a text the
        // middle of the screen serves as the edge.
        const float textBottom = text ? text->getPositionY() - text->getContentSize().height / 2 : 0.5f * visible.height;
        button->setPosition(centreX, textBottom - 0.8f * button->getContentSize().height);
        button->setTag(kRetryItemTag);
        auto* menu = engine::Menu::createWithItem(button);
        menu->setPosition(0, 0);
        addChild(menu, 1);
    }
    return true;
}

void ReportRetryPopUp::onEnter() {
    engine::LayerColor::onEnter();
    swallower_ = engine::EventListenerTouchOneByOne::create();
    swallower_->setSwallowTouches(true);
    // Returning true claims the touch, and together with swallowing this keeps it from whatever
    // lies below.
    swallower_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallower_.get(), this);
}

void ReportRetryPopUp::onExit() {
    if (swallower_) {
        getEventDispatcher()->removeEventListener(swallower_.get());
        swallower_ = nullptr;
    }
    engine::LayerColor::onExit();
}

}  // namespace caucora
