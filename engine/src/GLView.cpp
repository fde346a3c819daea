/*
 * Converts points from window coordinates to design coordinates, using the per-axis ratio of the
 * frame size stored by init to the design size.
 */
#include "engine/GLView.hpp"

namespace engine {

GLView* GLView::create(const std::string& viewName) {
    return createWithRect(viewName, Rect{0, 0, 640, 1136});
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect) {
    return createAutoreleased<GLView>(viewName, rect);
}

bool GLView::init(const std::string& viewName, const Rect& rect) {
    viewName_ = viewName;
    frameSize_ = rect.size;
    return true;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A zero or negative size is ignored, keeping the earlier size and policy.
    if (width <= 0 || height <= 0) return;
    designSize_ = Size{width, height};
    policy_ = policy;
}

Vec2 GLView::getScale() const {
    const Size design = getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0) return Vec2{1, 1};
    return Vec2{frameSize_.width / design.width, frameSize_.height / design.height};
}

// Frame y runs down and design y up: with a 640 x 1136 frame and a 320 x 568 design, (320, 0)
// becomes (160, 568).
Vec2 GLView::frameToDesign(Vec2 framePoint) const {
    const Vec2 scale = getScale();
    const Size design = getDesignResolutionSize();
    return Vec2{framePoint.x / scale.x, design.height - framePoint.y / scale.y};
}

}  // namespace engine
