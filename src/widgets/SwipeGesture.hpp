#pragma once
// A recognised swipe, as the swipe recogniser hands it to its listener: where the finger went
// down (not where it was lifted), the one direction found, and the row of the recogniser.

#include "engine/Ref.hpp"
#include "widgets/GestureRecognizer.hpp"
#include "widgets/SwipeGestureRecognizerDirection.hpp"

namespace caucora {

class SwipeGesture : public Gesture {
public:
    static SwipeGesture* create() { return engine::createAutoreleased<SwipeGesture>(); }
    bool init() { return true; }

    // Exactly one bit of SwipeGestureRecognizerDirection.
    int getDirection() const { return direction_; }
    void setDirection(int direction) { direction_ = direction; }
    int getCellIdx() const { return cellIdx_; }
    void setCellIdx(int idx) { cellIdx_ = idx; }

    SwipeGesture() = default;
    ~SwipeGesture() override = default;

private:
    int direction_ = 0;
    int cellIdx_ = 0;
};

}  // namespace caucora
