/*
 * A clipped window onto a container node that is moved by dragging or by a timed move. The
 * container's position is the content offset, and every change after setup goes through
 * applyOffset, which reports it to the hook and the delegate. One touch is tracked at a time: it
 * stops a running move, drags the container, and on release relocateContainer brings an offset
 * outside the bounds back in. The move itself is a per-frame timer under kAnimationKey that reads
 * its state from animation_.
 */
#include "engine/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Renderer.hpp"
#include "engine/Touch.hpp"

namespace engine {
namespace {
const char* const kAnimationKey = "ScrollView.offsetAnimation";
}

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create(const Size& viewSize) {
    auto* view = new ScrollView();
    // Until autorelease the view belongs to this function, so a failed setup deletes it directly.
    if (!view->initWithViewSize(viewSize)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize) {
    if (!Layer::init()) return false;
    setContentSize(viewSize);
    container_ = Layer::create();
    container_->setContentSize(viewSize);
    container_->setPosition(0, 0);
    Layer::addChild(container_, 0, INVALID_TAG);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    // The listener is tied to this node, and its callbacks capture the raw this pointer.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener_ = listener;
    return true;
}

void ScrollView::setViewSize(const Size& size) { setContentSize(size); }

void ScrollView::setContainerSize(const Size& size) { container_->setContentSize(size); }

const Size& ScrollView::getContainerSize() const { return container_->getContentSize(); }

void ScrollView::setTouchEnabled(bool enabled) {
    if (listener_) listener_->setEnabled(enabled);
    // onTouchBegan refuses every touch while one is tracked, so a touch left tracked here would
    // block dragging after the view is enabled again.
    if (!enabled) endTouch();
}

bool ScrollView::isTouchEnabled() const { return listener_ && listener_->isEnabled(); }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// The offset at which the content's far edge meets the view's. A view 100 wide over content 300
// wide at scale 1 gives -200; content smaller than the view gives 0 and cannot scroll that way.
Vec2 ScrollView::minContainerOffset() const {
    const Size view = getViewSize();
    const Size content = getContainerSize();
    return Vec2{std::min(0.0f, view.width - content.width * container_->getScaleX()),
                std::min(0.0f, view.height - content.height * container_->getScaleY())};
}

// std::clamp requires that low is not above high on either axis.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    return Vec2{std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::applyOffset(const Vec2& offset) {
    container_->setPosition(offset);
    onContentOffsetChanged();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset) {
    // A move still running would overwrite the new offset at its next step.
    stopOffsetAnimation();
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (seconds <= 0) {
        setContentOffset(offset);
        return;
    }
    // A new move starts from where the container is now, even halfway through another one, so the
    // content does not jump.
    animation_ = OffsetAnimation{true, getContentOffset(), offset, 0.0, seconds};
    // Scheduling the key again (a move replacing a move) keeps the one timer.
    schedule([this](float dt) { stepOffsetAnimation(dt); }, 0.0f, kAnimationKey);
}

// Does nothing when no move runs, so callers need not check first.
void ScrollView::stopOffsetAnimation() {
    if (!animation_.running) return;
    animation_.running = false;
    unschedule(kAnimationKey);
}

void ScrollView::stepOffsetAnimation(float dt) {
    if (!animation_.running) return;
    animation_.elapsed += dt;
    // Progress is linear and capped at 1: 0.25 s into a move of 0.5 s gives 0.5, half the way. At
    // the end the target itself is used, so no rounding error is left in the offset.
    const double t = std::min(1.0, animation_.elapsed / animation_.duration);
    const Vec2 from = animation_.from;
    const Vec2 to = animation_.to;
    const Vec2 offset = t >= 1.0 ? to : from + (to - from) * static_cast<float>(t);
    if (t >= 1.0) stopOffsetAnimation();
    // The delegate may start another move from here; this step then has nothing left to do.
    applyOffset(offset);
}

void ScrollView::relocateContainer() {
    const Vec2 offset = getContentOffset();
    const Vec2 inBounds = clampOffset(offset);
    // An offset within the bounds needs no move, so a normal release causes no further
    // notifications.
    if (inBounds == offset) return;
    setContentOffsetInDuration(inBounds, kBounceDuration);
}

bool ScrollView::isWorldPointInView(const Vec2& worldPoint) const {
    // Testing in the node's own space keeps the answer right when the view is scaled or rotated.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size view = getViewSize();
    return Rect{0, 0, view.width, view.height}.containsPoint(local);
}

bool ScrollView::isTrackedTouch(const Touch* touch) const {
    return trackedTouch_ >= 0 && touch->getId() == trackedTouch_;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // Returning false declines the touch, which covers a second finger, a hidden view and a point
    // outside the view.
    if (trackedTouch_ >= 0 || !isVisibleOnScreen() || !isWorldPointInView(touch->getLocation())) return false;
    stopOffsetAnimation();
    trackedTouch_ = touch->getId();
    touchStart_ = convertToNodeSpace(touch->getLocation());
    // The drag is measured from this pair, not added up from step to step, so rounding errors do
    // not gather.
    offsetAtTouch_ = getContentOffset();
    dragging_ = true;
    touchMoved_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch->getId() != trackedTouch_) return;
    Vec2 moved = convertToNodeSpace(touch->getLocation()) - touchStart_;
    if (direction_ == Direction::VERTICAL) moved.x = 0;
    if (direction_ == Direction::HORIZONTAL) moved.y = 0;
    // Small movements are ignored until one axis reaches the threshold. From then on touchMoved_
    // stays set, so the finger can come back near its start and the content still follows.
    if (!touchMoved_ && std::fabs(moved.x) < kScrollThreshold && std::fabs(moved.y) < kScrollThreshold) return;
    touchMoved_ = true;
    const Vec2 offset = offsetAtTouch_ + moved;
    // A bounceable view may be dragged past its bounds, and the release brings it back; otherwise
    // the offset is held inside at every step.
    applyOffset(bounceable_ ? offset : clampOffset(offset));
}

// touchMoved_ is left alone, so after the release it still tells whether the touch was a drag. The
// next touch resets it.
void ScrollView::endTouch() {
    trackedTouch_ = -1;
    dragging_ = false;
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch->getId() != trackedTouch_) return;
    endTouch();
    relocateContainer();
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getId() != trackedTouch_) return;
    endTouch();
    relocateContainer();
}

void ScrollView::onExit() {
    // The end of a touch in progress will not be delivered to a view that left the screen.
    endTouch();
    touchMoved_ = false;
    Layer::onExit();
}


// ---- drawing ----

void ScrollView::visit(Renderer& renderer, DrawParent parent) {
    if (!isVisible()) return;
    const AffineTransform& world = worldTransformUnder(parent);
    // The rectangle is in the view's own coordinates, and pushClip applies the world transform to
    // it. Everything drawn before popClip is cut to it, so the two calls must stay paired.
    renderer.pushClip(world, Rect{0, 0, getViewSize().width, getViewSize().height});
    drawSelfAndChildren(renderer, world);
    renderer.popClip();
}

}  // namespace engine
