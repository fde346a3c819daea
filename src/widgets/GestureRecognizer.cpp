/*
 * Connects a layer to the touch dispatcher and to its parent's box, and hands finished gestures
 * on. The listener made in init forwards touches to the handlers of the derived class, which can
 * test points against the frame that setParent copied. On success that class calls
 * gestureRecognized first and stopTouchesPropagation afterwards, so the receiver can still change
 * the outcome.
 */
#include "widgets/GestureRecognizer.hpp"

#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Touch.hpp"

namespace caucora {

bool GestureRecognizer::init() {
    if (!engine::Layer::init()) return false;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void GestureRecognizer::setParent(engine::Node* parent) {
    engine::Layer::setParent(parent);
    // A null parent leaves the old frame in place, but isPositionBetweenBounds answers false until
    // a new parent is set.
    if (!parent) return;
    setContentSize(parent->getContentSize());
    setPosition(parent->getPosition());
    frame_ = parent->getBoundingBox();
}

bool GestureRecognizer::isPositionBetweenBounds(const engine::Vec2& screenPoint) const {
    const engine::Node* parent = getParent();
    if (!parent) return false;
    // The frame is in the coordinates the parent is placed in, so the point goes there too.
    const engine::Node* placedIn = parent->getParent();
    return frame_.containsPoint(placedIn ? placedIn->convertToNodeSpace(screenPoint) : screenPoint);
}

void GestureRecognizer::gestureRecognized(Gesture* gesture) {
    // With neither function set the gesture is dropped silently.
    if (listener_) {
        listener_(gesture);
    } else if (target_) {
        target_(gesture);
    }
}

void GestureRecognizer::stopTouchesPropagation(engine::Event* event) {
    if (event) event->stopPropagation();
}

}  // namespace caucora
