#pragma once
// The directions a swipe recogniser reports, as bits of its direction mask.

namespace caucora {

enum SwipeGestureRecognizerDirection : int {
    SwipeGestureRecognizerDirectionRight = 1 << 0,
    SwipeGestureRecognizerDirectionLeft = 1 << 1,
    SwipeGestureRecognizerDirectionUp = 1 << 2,
    SwipeGestureRecognizerDirectionDown = 1 << 3,
};

}  // namespace caucora
