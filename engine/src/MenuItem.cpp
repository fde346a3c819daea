#include "engine/MenuItem.hpp"

#include "engine/RefPtr.hpp"

namespace engine {

MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    const RefPtr<MenuItem> keepAlive(this);
    // A copy, so that a callback that replaces or clears itself does not destroy the running one.
    const Callback callback = callback_;
    callback(this);
}

Rect MenuItem::rect() const {
    const Size size = getContentSize();
    const Vec2 anchor = getAnchorPointInPoints();
    return Rect(getPosition() - anchor, size);
}

bool MenuItem::containsWorldPoint(Vec2 worldPoint) const {
    const AffineTransform toWorld = getNodeToWorldTransform();
    // Scaled to nothing (a pop-in action at its start, say): it covers no point.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    const Size size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(toWorld.inverse().apply(worldPoint));
}

}  // namespace engine
