/*
 * Takes a picture of a screen some frames after it appeared, or sooner when it is about to go.
 * sceneChanged only arms a countdown; afterFrame does the counting, notices overlays and calls
 * shoot, which draws, reads back and writes the file. There is a single pending shot, held in
 * pendingName_ and framesToSettle_, so arming a new one replaces the old. The two factories differ
 * in the renderer: the window's, which is borrowed, or an own one whose offscreen context has to
 * be made current before use.
 */
#include "ScreenshotRecorder.hpp"

#include "Robot.hpp"
#include "account/PopUpLayer.hpp"
#include "data/CMCurrentGameData.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Image.hpp"
#include "engine/Log.hpp"
#include "engine/Renderer.hpp"
#include "engine/Scene.hpp"
#include "engine/TransitionScene.hpp"
#include "game/CMGameScene.hpp"
#include "game/GameMode.hpp"
#include "game/MapScene.hpp"
#include "gl/GlRenderer.hpp"
#include "menus/TutorialLayer.hpp"
#include "sdl/OffscreenGlContext.hpp"

namespace caucora::desktop {

ScreenshotRecorder::ScreenshotRecorder(std::string dir, platform::GlRenderer* renderer)
    : dir_(std::move(dir)), renderer_(renderer) {}

ScreenshotRecorder::~ScreenshotRecorder() {
    // With a window nothing here is owned: renderer_ is borrowed and has to outlive the recorder's
    // last shot.
    if (!drawsItself_) return;
    // The renderer goes while its context is still current.
    if (ownContext_) ownContext_->makeCurrent();
    ownRenderer_.reset();
    ownContext_.reset();
}

std::unique_ptr<ScreenshotRecorder> ScreenshotRecorder::forWindow(const std::string& dir,
                                                                  platform::GlRenderer& renderer,
                                                                  std::string& error) {
    if (!engine::FileUtils::getInstance()->createDirectory(dir)) {
        error = "cannot create the screenshots folder " + dir;
        return nullptr;
    }
    return std::unique_ptr<ScreenshotRecorder>(new ScreenshotRecorder(dir, &renderer));
}

std::unique_ptr<ScreenshotRecorder> ScreenshotRecorder::headless(const std::string& dir, const engine::Size& frame,
                                                                 std::string& error) {
    if (!engine::FileUtils::getInstance()->createDirectory(dir)) {
        error = "cannot create the screenshots folder " + dir;
        return nullptr;
    }
    std::string why;
    auto context = platform::OffscreenGlContext::create(static_cast<int>(frame.width),
                                                        static_cast<int>(frame.height), &why);
    if (!context) {
        error = "no OpenGL for screenshots: " + why;
        return nullptr;
    }
    std::unique_ptr<ScreenshotRecorder> recorder(new ScreenshotRecorder(dir, nullptr));
    // The context has to exist before the renderer is built. If the constructor throws,
    // drawsItself_ is still false, so the recorder's destructor returns at once and the context is
    // released with the local variable.
    try {
        recorder->ownRenderer_ = std::make_unique<platform::GlRenderer>();
    } catch (const std::exception& e) {
        error = std::string("no OpenGL for screenshots: ") + e.what();
        return nullptr;
    }
    // The size comes from the context as it was created, not from the requested frame.
    recorder->ownRenderer_->setTargetSize(context->getPixelWidth(), context->getPixelHeight());
    recorder->ownContext_ = std::move(context);
    recorder->renderer_ = recorder->ownRenderer_.get();
    recorder->drawsItself_ = true;
    return recorder;
}

void ScreenshotRecorder::sceneChanged(engine::Scene* scene) {
    // A transition shows two screens at once: wait for the screen it hands over to.
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) {
        // Drops a shot that is still pending, so a name chosen for the old screen is not used for
        // the transition's picture.
        framesToSettle_ = -1;
        return;
    }
    pendingName_ = screenName(scene);
    framesToSettle_ = kSettleFrames;
    lastOverlay_ = topOverlay(scene);  // the new scene's own pop-up is in its first shot
}

void ScreenshotRecorder::afterFrame() {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return;
    engine::Node* overlay = topOverlay(scene);
    // Also true when an overlay goes away. That updates lastOverlay_ but arms no countdown, so the
    // screen underneath is not queued for another shot.
    if (overlay != lastOverlay_.get()) {
        // The screen that was settling is shot as it was, without what came over it.
        if (framesToSettle_ >= 0) shoot(pendingName_, overlay);
        lastOverlay_ = overlay;
        if (overlay) {
            pendingName_ = screenName(scene) + "-popup-" + overlayName(overlay);
            framesToSettle_ = kSettleFrames;
        }
    }
    // Armed with 180, the countdown is seen as 180 by the first call and as 0 by the 181st, which
    // shoots. For an overlay, the call that notices it is already the first.
    if (framesToSettle_ < 0) return;
    // The screen is about to be replaced: this frame is the last it shows.
    if (director->getNextScene() || framesToSettle_-- == 0) shoot(pendingName_, nullptr);
}

void ScreenshotRecorder::shoot(const std::string& name, engine::Node* hidden) {
    // Cleared before anything can fail, so a picture that cannot be written is not tried again on
    // every frame.
    framesToSettle_ = -1;
    auto* director = engine::Director::getInstance();
    if (ownContext_) ownContext_->makeCurrent();
    // The director draws through whichever renderer is attached, so the recorder's is put in for
    // the shot and the previous one goes back afterwards.
    engine::Renderer* attached = director->getAttachedRenderer();
    director->attachRenderer(renderer_);
    // Remembers the state so that only a node hidden here is shown again; one that was already
    // invisible stays so.
    const bool wasVisible = hidden && hidden->isVisible();
    if (wasVisible) hidden->setVisible(false);
    director->drawScene();
    renderer_->finish();
    // Read before the window is presented, because a back buffer's content is no longer defined
    // after the swap.
    engine::RefPtr<engine::Image> image = renderer_->readPixels();
    if (wasVisible) {
        hidden->setVisible(true);
        if (!drawsItself_) director->drawScene();  // the window shows the frame as it is
    }
    director->attachRenderer(attached);
    // The number is raised only after a successful write: with six files written the next is
    // "007-", and a failed attempt leaves its number to the following shot. This also keeps
    // shotsWritten equal to the files saved.
    const std::string path = dir_ + engine::formatString("%03d-", sequence_ + 1) + name + ".png";
    if (!image || !image->saveToFile(path, false)) {
        engine::log("Screenshot %s could not be written", path.c_str());
        return;
    }
    ++sequence_;
}

std::string ScreenshotRecorder::screenName(engine::Scene* scene) {
    std::string name = Robot::sceneName(scene);
    // The map and the question screen look different in each game mode.
    if (dynamic_cast<MapScene*>(scene) || dynamic_cast<CMGameScene*>(scene)) {
        // Any mode other than Super Tuesday gets the "-FullPrimary" suffix.
        name += CMCurrentGameData::shared()->getGameMode() == kGameModeSuperTuesday ? "-SuperTuesday" : "-FullPrimary";
    }
    return name;
}

engine::Node* ScreenshotRecorder::topOverlay(engine::Scene* scene) {
    engine::Node* top = nullptr;
    // Looks at direct children only. With several visible overlays the last in the child list
    // wins, as each match replaces the one before.
    for (engine::Node* child : scene->getChildren()) {
        if ((dynamic_cast<PopUpLayer*>(child) || dynamic_cast<TutorialLayer*>(child)) && child->isVisible()) top = child;
    }
    return top;
}

std::string ScreenshotRecorder::overlayName(engine::Node* overlay) {
    // Has to come first: topOverlay returns only these two types, so whatever is not a
    // TutorialLayer can be cast to PopUpLayer without a check.
    if (dynamic_cast<TutorialLayer*>(overlay)) return "hint";
    switch (static_cast<PopUpLayer*>(overlay)->getKind()) {
        case kPopUpVoting: return "voting";
        case kPopUpPassword: return "password";
        case kPopUpNetworkFailure: return "network";
        case kPopUpWaiting: return "waiting";
    }
    return "popup";
}

}  // namespace caucora::desktop
