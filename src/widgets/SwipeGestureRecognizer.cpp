/*
 * Decides at the end of a touch whether it was a swipe. onTouchBegan stores the start point and
 * time, and onTouchEnded measures against them, so moves in between have no influence.
 * checkSwipeDirection turns the two points into one direction bit and applies the mask. An
 * accepted swipe is packed into a SwipeGesture and delivered, and the tracking mark is cleared on
 * every way out of onTouchEnded.
 */
#include "widgets/SwipeGestureRecognizer.hpp"

#include <chrono>
#include <cmath>

#include "engine/RefPtr.hpp"
#include "engine/Touch.hpp"
#include "widgets/SwipeGesture.hpp"

namespace caucora {

SwipeGestureRecognizer* SwipeGestureRecognizer::create() {
    return engine::createAutoreleased<SwipeGestureRecognizer>();
}

std::int64_t SwipeGestureRecognizer::wallClockNanoseconds() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool SwipeGestureRecognizer::checkSwipeDirection(const engine::Vec2& start, const engine::Vec2& end,
                                                 int& direction) const {
    int found = 0;
    if (end.x - start.x >= kMinimumDistance) {
        found = SwipeGestureRecognizerDirectionRight;
    } else if (start.x - end.x >= kMinimumDistance) {
        found = SwipeGestureRecognizerDirectionLeft;
    } else if (end.y - start.y >= kMinimumDistance) {
        found = SwipeGestureRecognizerDirectionUp;
    } else if (start.y - end.y >= kMinimumDistance) {
        found = SwipeGestureRecognizerDirectionDown;
    }
    // With a mask of Up only (4), a move of 70 right and 80 up finds Right (1), and 4 & 1 is 0, so
    // the answer is false. On false `direction` keeps the caller's value.
    if (found == 0 || (direction_ & found) == 0) return false;
    direction = found;
    return true;
}

bool SwipeGestureRecognizer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (isTracking()) {
        setTracking(false);
        return false;
    }
    setIsSwipeDetected(false);
    startPoint_ = touch->getLocation();
    if (!isPositionBetweenBounds(startPoint_)) return false;
    startTime_ = wallClockNanoseconds();
    setTracking(true);
    return true;
}

void SwipeGestureRecognizer::onTouchMoved(engine::Touch*, engine::Event*) {}

void SwipeGestureRecognizer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    const engine::Vec2 endPoint = touch->getLocation();
    if (!isPositionBetweenBounds(endPoint)) {
        setTracking(false);
        return;
    }
    const float dx = endPoint.x - startPoint_.x;
    const float dy = endPoint.y - startPoint_.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The clock counts nanoseconds, so a difference of 250,000,000 becomes 0.25 seconds.
    const double seconds = static_cast<double>(wallClockNanoseconds() - startTime_) / 1e9;
    int direction = 0;
    // The straight-line distance alone does not decide: 50 right and 50 up is about 70.7 points
    // long and passes the first test, yet neither axis reaches 60, so checkSwipeDirection refuses
    // it.
    if (distance < kMinimumDistance || seconds > kMaximumSeconds ||
        !checkSwipeDirection(startPoint_, endPoint, direction)) {
        setTracking(false);
        return;
    }

    // Members are still used after the listener returns, so this reference must last until the end
    // of the method.
    const engine::RefPtr<SwipeGestureRecognizer> keepAlive(this);  // the listener may rebuild the row
    SwipeGesture* gesture = SwipeGesture::create();
    gesture->setDirection(direction);
    gesture->setLocation(startPoint_);
    gesture->setCancelPropagation(getCancelsTouchesInView());
    gesture->setCellIdx(getCellIdx());
    setIsSwipeDetected(true);
    gestureRecognized(gesture);
    if (gesture->getCancelPropagation()) stopTouchesPropagation(event);
    setTracking(false);
}

}  // namespace caucora
