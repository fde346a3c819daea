#pragma once
// `--screenshots DIR`: a PNG of the screen once it has settled after every scene change and
// after every pop-up or hint that appears, named by sequence and scene:
//   DIR/007-MapScene-FullPrimary.png, DIR/008-MapScene-FullPrimary-popup-waiting.png, …
// A screen that is replaced or covered before it has settled is shot as it last was; a
// transition is never shot.
//
// Drawing. A shot draws the running scene once more into the renderer's target and reads it
// back: with a window, its back buffer before it is shown; headless, an offscreen context
// of the device screen's size that is drawn only for shots, so the robot is not slowed down.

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
    // Frames a screen is left to settle (entry animations: the choices take 2.7 s to grow
    // in) before it is shot; earlier when it is about to be replaced or covered.
    static constexpr int kSettleFrames = 180;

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
    // Draws the running scene (without `hidden`, when given) and writes it.
    void shoot(const std::string& name, engine::Node* hidden);
    // The scene's name, with the game mode where the screen shows it.
    static std::string screenName(engine::Scene* scene);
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
