/*
 * Shows a list of texts one page at a time on a card over a dark shade, and tells its delegate
 * when the last page is tapped. The touch listener lives from onEnter to onExit, while the shade,
 * card and label are built on the first entry only. currentPage_ is the index into pages_ of the
 * text on show, and onTap alone advances it.
 */
#include "menus/TutorialLayer.hpp"

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"

namespace caucora {

TutorialLayer* TutorialLayer::create(const std::vector<std::string>& pages) {
    return engine::createAutoreleased<TutorialLayer>(pages);
}

bool TutorialLayer::init(const std::vector<std::string>& pages) {
    // An empty list is refused because onEnter takes the first page without checking.
    if (pages.empty() || !CMLayerParent::init()) return false;
    pages_ = pages;
    currentPage_ = 0;
    setTag(kTag);
    return true;
}

void TutorialLayer::onEnter() {
    CMLayerParent::onEnter();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true from onTouchBegan claims the touch, and swallowing it keeps it from listeners
    // below. The page turns on release.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { onTap(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    touchListener_ = listener;

    if (built_) return;  // entered again after being moved: already built
    built_ = true;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    auto* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 190), visible.width, visible.height);
    shade->setPosition(origin);
    addChild(shade);

    engine::Node* card = engine::Sprite::create("TutorialBack.png");
    engine::Size cardSize = visible * 0.8f;
    if (card) {
        cardSize = card->getContentSize();
    } else {
        card = engine::Node::create();  // without the picture the text still shows
        card->setContentSize(cardSize);
        card->setAnchorPoint({0.5f, 0.5f});
    }
    card->setPosition(visible.width / 2, visible.height / 2);
    shade->addChild(card);

    textLabel_ = engine::Label::createWithTTF(engine::TTFConfig{"Lato-Bold.ttf", 25}, pages_.front(),
                                              engine::TextHAlignment::CENTER, 0.8f * cardSize.width);
    if (textLabel_) {
        textLabel_->setPosition(cardSize.width / 2, cardSize.height / 2);
        card->addChild(textLabel_);
    }
}

void TutorialLayer::onExit() {
    if (touchListener_) {
        // Each entry adds a new listener, so the old one has to go here, or one tap would turn
        // several pages.
        getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_ = nullptr;
    }
    CMLayerParent::onExit();
}

void TutorialLayer::onTap() {
    // With three pages, two taps move to index 1 and 2, and the third calls the delegate. That
    // call comes last, since the delegate may remove this layer during it.
    if (currentPage_ + 1 < static_cast<int>(pages_.size())) {
        ++currentPage_;
        if (textLabel_) textLabel_->setString(pages_[static_cast<std::size_t>(currentPage_)]);
        return;
    }
    if (delegate_) delegate_->didFinishTutorial();
}

}  // namespace caucora
