/*
 * Pure arithmetic that fits a frame into a window, maps window points back into the frame, and
 * picks the opening size. `windowToFrame` inverts the rectangle `letterbox` computes, so drawing
 * and input agree as long as both use them.
 */
#include "sdl/WindowGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

engine::Rect letterbox(const engine::Size& frame, const engine::Size& window) {
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) return engine::Rect{};
    // The tighter side decides: a 640x1136 frame in a 1280x1136 window gets min(2, 1) = 1, and so
    // sits at x = 320 with bars left and right.
    const float scale = std::min(window.width / frame.width, window.height / frame.height);
    const engine::Size shown{frame.width * scale, frame.height * scale};
    return engine::Rect{(window.width - shown.width) / 2, (window.height - shown.height) / 2, shown.width,
                        shown.height};
}

engine::Vec2 windowToFrame(const engine::Vec2& windowPoint, const engine::Size& frame, const engine::Size& window) {
    const engine::Rect box = letterbox(frame, window);
    // Avoids dividing by zero and gives a point outside any frame.
    if (box.size.width <= 0) return engine::Vec2{-1, -1};
    return engine::Vec2{(windowPoint.x - box.origin.x) * frame.width / box.size.width,
                        (windowPoint.y - box.origin.y) * frame.height / box.size.height};
}

engine::Size openingWindowSize(const engine::Size& frame, const engine::Size& usable, bool enlarge) {
    if (frame.width <= 0 || frame.height <= 0) return frame;
    if (usable.width <= 0 || usable.height <= 0) return frame;
    const float fit = std::min(usable.width / frame.width, usable.height / frame.height);
    if (fit >= 1) {
        // For a 640x1136 frame, a usable 1920x2400 fits 2.11 times and opens at 1280x2272; a
        // usable 1440x568 fits 0.5 times and opens at 320x568.
        const float whole = enlarge ? std::floor(fit) : 1.0f;
        return engine::Size{frame.width * whole, frame.height * whole};
    }
    return engine::Size{std::floor(frame.width * fit), std::floor(frame.height * fit)};
}

}  // namespace platform
