/*
 * Lays the instruction pictures side by side on a strip and moves the strip as the player swipes.
 * A touch listener, present between onEnter and onExit, notes where a finger goes down and passes
 * the point of release to touchEnded. That decides on a page change, and playNext slides the
 * strip. While the slide lasts running_ is set, and the action's last step clears it through
 * changerunning, so slides do not overlap.
 */
#include "menus/HowToPlayLayer.hpp"

#include "account/ScreenParts.hpp"
#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "lobby/UIMenuLayer.hpp"

namespace caucora {
namespace {
std::string indicatorFrame(int page) { return engine::formatString("tile%i.png", page); }
}  // namespace

HowToPlayLayer* HowToPlayLayer::create() { return engine::createAutoreleased<HowToPlayLayer>(); }

HowToPlayLayer::~HowToPlayLayer() = default;

bool HowToPlayLayer::init() {
    if (!CMLayerParent::init()) return false;
    const engine::Size visible = Utility::getVisibleSize();
    strip_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), visible.width, visible.height);
    strip_->setPosition(Utility::getOrigin());
    addChild(strip_);
    return true;
}

void HowToPlayLayer::setTabBar(UIMenuLayer* tabBar) { tabBar_ = tabBar; }

void HowToPlayLayer::onEnter() {
    CMLayerParent::onEnter();
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Returning true claims the touch; without that the listener would not get the matching
        // onTouchEnded.
        touchStartX_ = touch->getLocation().x;
        return true;
    };
    listener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { touchEnded(touch->getLocation().x); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);

    // The indicator also marks that the pages have been built, so that a later entry does not add
    // them a second time.
    if (!indicator_) {
        const engine::Size visible = Utility::getVisibleSize();
        indicator_ = Utility::getSpriteFromCache(indicatorFrame(1));
        if (indicator_) {
            indicator_->setPosition(visible.width / 2, indicator_->getContentSize().height);
            addChild(indicator_, 1000);
        }
        const engine::Size strip = strip_->getContentSize();
        for (int page = 1; page <= kPageCount; ++page) {
            engine::Sprite* picture = engine::Sprite::create(engine::formatString("intro%i.png", page));
            if (!picture) continue;
            // Anchored at the right edge, page n ends at n strip widths. With a strip 640 wide,
            // page 2 ends at 1280, so one slide of 640 to the left brings it into view.
            picture->setAnchorPoint(engine::Vec2{1, 0.5f});
            picture->setPosition(static_cast<float>(page) * strip.width, strip.height / 2);
            strip_->addChild(picture, 0, page);
        }
    }
    currentPage_ = 1;
}

void HowToPlayLayer::onExit() {
    if (listener_) {
        // The listener's callbacks capture this layer, so it is taken out whenever the layer
        // leaves the screen; onEnter registers a new one.
        getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    CMLayerParent::onExit();
}

void HowToPlayLayer::touchEnded(float x) {
    touchEndX_ = x;
    if (!running_) {
        // Positive means the finger moved left. From 300 to 240 gives 60 and turns forward; from
        // 240 to 290 gives -50 and turns back; from 300 to 250 gives exactly 50 and does nothing.
        const float distance = touchStartX_ - touchEndX_;
        if (distance > kSwipeDistance && currentPage_ != kPageCount) {
            running_ = true;
            playNext(1);
            // The page number changes as the slide starts, so the indicator below already shows
            // the page being moved to.
            ++currentPage_;
        } else if (distance <= -kSwipeDistance && currentPage_ != 1) {
            running_ = true;
            playNext(0);
            --currentPage_;
        }
    }
    if (indicator_) indicator_->setSpriteFrame(indicatorFrame(currentPage_));
}

void HowToPlayLayer::playNext(int direction) {
    const float width = Utility::getVisibleSize().width;
    // The strip moves against the page order: a step forward shifts it left. The shift is
    // relative, so it must not start before the previous one has ended, which running_ ensures.
    const engine::Vec2 delta{direction == 1 ? -width : width, 0};
    strip_->runAction(engine::Sequence::create(engine::MoveBy::create(kPageChangeSeconds, delta),
                                               engine::CallFunc::create([this] { changerunning(nullptr); })));
}

// Without this call at the end of the sequence, touchEnded would ignore all further swipes.
void HowToPlayLayer::changerunning(engine::Ref*) { running_ = false; }

}  // namespace caucora
