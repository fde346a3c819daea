#pragma once
// A window onto a larger container that the finger drags.
//
// Geometry. The view is a layer of `viewSize` (it ignores its anchor, so its position is its
// bottom-left corner). Its content lives in the container, a layer of `getContainerSize()`
// whose position inside the view is the content offset. Nodes that should scroll with the
// content are added to `getContainer()`; what is added to the view itself stays put.
//
// Offsets. The offset keeps the container covering the view when both are at rest:
// `minContainerOffset()` = view size − container size (per axis, never above 0) and
// `maxContainerOffset()` = (0, 0). At the top of a vertical list the offset's y is the
// minimum; pulling the list down past its top makes the offset's y smaller than that.
// Every change of the offset — a drag, `setContentOffset`, each frame of an animated move —
// tells the subclass (`onContentOffsetChanged`) and then the delegate (`scrollViewDidScroll`).
//
// Touch. One touch at a time, with scene-graph priority, swallowed when claimed. A touch is
// claimed when the view and its ancestors are visible and it begins inside the view's
// rectangle; it stops any animated move. The finger must move `kScrollThreshold` points (in
// the view's coordinates, along a scrolling axis) before the content starts to follow it;
// from then on the content follows the finger exactly, past the ends too when bounceable.
// `isDragging()` is true from the claimed touch's beginning to its end; `isTouchMoved()` says
// whether that touch scrolled. On release (or cancellation) a view out of bounds moves back
// into them over `kBounceDuration`; there is no inertia.
//
// Animated moves (`setContentOffsetInDuration`) are linear and run on the view's own timer,
// so they pause with it and end with its clean-up; a later move replaces an earlier one. An
// animated move ends where it was told to, even out of bounds.

#include "engine/Layer.hpp"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
};

class ScrollView : public Layer {
public:
    enum class Direction { HORIZONTAL, VERTICAL, BOTH };

    static constexpr float kScrollThreshold = 7.0f;
    static constexpr float kBounceDuration = 0.15f;

    static ScrollView* create(const Size& viewSize);
    bool init() override { return initWithViewSize(Size{200, 200}); }
    virtual bool initWithViewSize(const Size& viewSize);

    // The delegate is not owned; it must outlive the view (usually it is an ancestor).
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return getContentSize(); }
    Layer* getContainer() const { return container_; }
    void setContainerSize(const Size& size);
    const Size& getContainerSize() const;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;

    Vec2 getContentOffset() const;
    // Moves the content at once (stopping any animated move).
    void setContentOffset(const Vec2& offset);
    // Moves the content linearly over `seconds` (at once when not positive).
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    bool isAnimatingOffset() const { return animation_.running; }
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2{0, 0}; }
    // The offset moved into [min, max] on each axis.
    Vec2 clampOffset(const Vec2& offset) const;

    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }

    // Draws the content clipped to the view's rectangle (a scissor, or a mask of the view's
    // shape while the view is turned or slanted).
    using Layer::visit;
    void visit(Renderer& renderer, DrawParent parent) override;

    void onExit() override;

    ScrollView();
    ~ScrollView() override;

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Called on every change of the offset, before the delegate hears of it.
    virtual void onContentOffsetChanged() {}

    // Whether this is the touch the view follows (the dispatcher may still hand the view the
    // end of a touch it stopped following when touch was switched off or it left the screen).
    bool isTrackedTouch(const Touch* touch) const;
    // Whether a world point lies inside the view's rectangle.
    bool isWorldPointInView(const Vec2& worldPoint) const;
    // Moves back into bounds, animated over kBounceDuration.
    void relocateContainer();

private:
    struct OffsetAnimation {
        bool running = false;
        Vec2 from, to;
        double elapsed = 0;
        double duration = 0;
    };

    void applyOffset(const Vec2& offset);
    void stopOffsetAnimation();
    void stepOffsetAnimation(float dt);
    void endTouch();

    Layer* container_ = nullptr;  // child of the view
    ScrollViewDelegate* delegate_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained by the dispatcher while registered
    Direction direction_ = Direction::BOTH;
    bool bounceable_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int trackedTouch_ = -1;
    Vec2 touchStart_;    // in the view's coordinates
    Vec2 offsetAtTouch_;
    OffsetAnimation animation_;
};

}  // namespace engine
