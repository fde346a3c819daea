#pragma once
// Recognises a quick straight swipe over its parent and reports it as a SwipeGesture.
//
// A touch is followed when it begins inside the frame (every recogniser on screen is offered
// every touch; the beginning of any touch clears `getIsSwipeDetected`). It is a swipe when it
// ends inside the frame at least kMinimumDistance points from where it began, no more than
// kMaximumSeconds of wall-clock time later, and the first direction that holds — right,
// left, up, down, each by kMinimumDistance points along its axis — is in the direction mask.
// A later direction is never tried: 70 right and 80 down is "right" or nothing.
//
// `getIsSwipeDetected` is set before the listener is called and stays set until the next
// touch begins, so a tap handler that runs after the touch ended can tell a swipe from a tap.
//
// A touch that begins while another is followed (a second finger, or a touch whose end never
// came because it was cancelled) only clears the tracking mark and is declined.

#include <cstdint>

#include "widgets/GestureRecognizer.hpp"
#include "widgets/SwipeGestureRecognizerDirection.hpp"

namespace caucora {

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr float kMinimumDistance = 60.0f;
    static constexpr double kMaximumSeconds = 300.0;

    static SwipeGestureRecognizer* create();

    virtual int getDirection() const { return direction_; }
    virtual void setDirection(int mask) { direction_ = mask; }
    virtual bool getIsSwipeDetected() const { return isSwipeDetected_; }
    virtual void setIsSwipeDetected(bool detected) { isSwipeDetected_ = detected; }

    // The direction of the move from `start` to `end` if it is in the mask.
    bool checkSwipeDirection(const engine::Vec2& start, const engine::Vec2& end, int& direction) const;

    SwipeGestureRecognizer() = default;
    ~SwipeGestureRecognizer() override = default;

protected:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Nanoseconds of the real-time clock; tests replace it.
    virtual std::int64_t wallClockNanoseconds() const;

private:
    int direction_ = 0;
    bool isSwipeDetected_ = false;
    engine::Vec2 startPoint_;
    std::int64_t startTime_ = 0;
};

}  // namespace caucora
