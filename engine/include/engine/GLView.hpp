#pragma once
// The view stand-in: the frame size of the device screen and the design resolution the game
// lays itself out in. Only the exact-fit policy exists: the design area is stretched over the
// whole frame, so the visible size is the design size and the visible origin is (0, 0).

#include <string>

#include "engine/Geometry.hpp"
#include "engine/Ref.hpp"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT };

class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect);
    bool init(const std::string& viewName, const Rect& rect);

    const std::string& getViewName() const { return viewName_; }
    void setFrameSize(float width, float height) { frameSize_ = Size{width, height}; }
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Before a design resolution is set, the design size is the frame size.
    Size getDesignResolutionSize() const { return designSize_.width > 0 ? designSize_ : frameSize_; }
    Size getVisibleSize() const { return getDesignResolutionSize(); }
    Vec2 getVisibleOrigin() const { return Vec2{0, 0}; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Frame pixels per design unit along each axis.
    Vec2 getScale() const;
    // A point of the frame (origin top left, as windows report it) in design coordinates.
    Vec2 frameToDesign(Vec2 framePoint) const;

private:
    std::string viewName_;
    Size frameSize_{640, 1136};
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
};

}  // namespace engine
