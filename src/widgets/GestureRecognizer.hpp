#pragma once
// The base of the invisible nodes that watch touches on their parent and report gestures.
//
// A recogniser is a layer that draws nothing. When it is added to a parent it takes the
// parent's content size and position and records the parent's bounding box as its frame (the
// frame is not updated later). Its one-touch listener has scene-graph priority for the
// recogniser itself, never swallows and has no handler for cancelled touches; derived classes
// override the three touch handlers.
//
// A recognised gesture goes to the listener: a function object if one is set, otherwise an
// object's member operation. The listener may clear the gesture's cancel-propagation flag;
// if it is still set afterwards, the touch event is stopped for the listeners below.

#include <functional>

#include "engine/Geometry.hpp"
#include "engine/Layer.hpp"
#include "engine/Ref.hpp"

namespace engine {
class Event;
class Touch;
}  // namespace engine

namespace caucora {

// What every gesture carries; the record lives until the end of the frame unless the
// listener keeps a reference.
class Gesture : public engine::Ref {
public:
    const engine::Vec2& getLocation() const { return location_; }
    void setLocation(const engine::Vec2& location) { location_ = location; }
    bool getCancelPropagation() const { return cancelPropagation_; }
    void setCancelPropagation(bool cancel) { cancelPropagation_ = cancel; }

    Gesture() = default;
    ~Gesture() override = default;

private:
    engine::Vec2 location_;
    bool cancelPropagation_ = false;
};

class GestureRecognizer : public engine::Layer {
public:
    using Listener = std::function<void(Gesture*)>;

    bool init() override;

    // The listener as an object and one of its member operations.
    template <typename T>
    void setTarget(T* object, void (T::*handler)(Gesture*)) {
        if (object && handler) {
            target_ = [object, handler](Gesture* gesture) { (object->*handler)(gesture); };
        } else {
            target_ = nullptr;
        }
    }
    // The listener as a function object; when set it is called instead of the target.
    void setTarget(Listener listener) { listener_ = std::move(listener); }

    virtual bool getCancelsTouchesInView() const { return cancelsTouchesInView_; }
    virtual void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    virtual int getCellIdx() const { return cellIdx_; }
    virtual void setCellIdx(int idx) { cellIdx_ = idx; }

    // Records the parent's geometry when the recogniser is attached to it.
    void setParent(engine::Node* parent) override;
    const engine::Rect& getFrame() const { return frame_; }

    // Whether a screen point, taken into the coordinates the parent is placed in (those of the
    // frame), lies in the frame, edges included. False without a parent.
    bool isPositionBetweenBounds(const engine::Vec2& screenPoint) const;
    void gestureRecognized(Gesture* gesture);
    void stopTouchesPropagation(engine::Event* event);

    GestureRecognizer() = default;
    ~GestureRecognizer() override = default;

protected:
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) = 0;
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) = 0;
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) = 0;

    // The tracking mark: set while a touch that began in the frame is followed.
    bool isTracking() const { return tracking_; }
    void setTracking(bool tracking) { tracking_ = tracking; }

private:
    engine::Rect frame_;
    Listener listener_;
    Listener target_;
    bool cancelsTouchesInView_ = false;
    int cellIdx_ = 0;
    bool tracking_ = false;
};

}  // namespace caucora
