#pragma once
// `--screenshots DIR`: a PNG of the screen once it has settled after every scene change and
// after every pop-up or hint that appears, named by sequence and scene:
//   DIR/007-MapScene.png, DIR/008-MapScene-popup-waiting.png, …
// A screen that is replaced before it settles (a transition, a splash step) is not shot.
//
// Drawing. With a window the frame is already drawn when `afterFrame` runs (its back buffer
// is read before it is shown). Headless, the recorder draws only the frames it shoots, into
// an offscreen context of the device screen's size, so the robot is not slowed down between.

#include <memory>
#include <string>

#include "engine/Geometry.hpp"
#include "engine/RefPtr.hpp"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace platform {
class GlRenderer;
class OffscreenGlContext;
}  // namespace platform

namespace caucora::desktop {

class ScreenshotRecorder {
public:
    // Frames a screen is left to settle (entry animations) before it is shot.
    static constexpr int kSettleFrames = 20;

    // Shoots through the window's renderer, which draws every frame.
    static std::unique_ptr<ScreenshotRecorder> forWindow(const std::string& dir, platform::GlRenderer& renderer,
                                                         std::string& error);
    // Shoots headless, drawing into its own offscreen context of `frame` pixels.
    static std::unique_ptr<ScreenshotRecorder> headless(const std::string& dir, const engine::Size& frame,
                                                        std::string& error);
    ~ScreenshotRecorder();

    // Tells the recorder the director switched scenes (the director's scene observer).
    void sceneChanged(engine::Scene* scene);
    // After each frame: notices pop-ups and shoots what has settled.
    void afterFrame();

    int shotsWritten() const { return sequence_; }

private:
    ScreenshotRecorder(std::string dir, platform::GlRenderer* renderer);
    void shoot(const std::string& name);
    // The pop-up or hint on top of the running scene, or nullptr.
    static engine::Node* topOverlay(engine::Scene* scene);
    static std::string overlayName(engine::Node* overlay);

    std::string dir_;  // with trailing separator
    std::unique_ptr<platform::OffscreenGlContext> ownContext_;
    std::unique_ptr<platform::GlRenderer> ownRenderer_;
    platform::GlRenderer* renderer_;  // the window's or ownRenderer_
    bool drawsItself_ = false;        // headless: draw before reading

    engine::RefPtr<engine::Node> lastOverlay_;  // held so that a new one is never taken for it
    std::string pendingName_;
    int framesToSettle_ = -1;  // < 0: nothing pending
    int sequence_ = 0;
};

}  // namespace caucora::desktop
