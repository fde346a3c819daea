/*
 * Runs the frame loop and holds the scene on screen together with the scheduler, the action
 * manager and the event dispatcher. runWithScene and replaceScene only note the wanted scene in
 * nextScene_; the switch is made at the start of the next animated mainLoop pass, so a scene can
 * ask for its own replacement from a callback without being torn down beneath it. Such a pass then
 * runs queued functions, timers, actions and drawing in that order, and the autorelease pool is
 * emptied last.
 */
#include "engine/Director.hpp"

#include "engine/ActionManager.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/GLView.hpp"
#include "engine/ProcessState.hpp"
#include "engine/Renderer.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"

namespace engine {

Director* Director::getInstance() {
    if (Director* director = getInstanceIfExists()) return director;
    Director* director = new Director();
    // The scenes are torn down while the director is still reachable: their clean-up
    // unschedules.
    return ProcessState::adopt(kDirectorSlot, director, [](Director* gone) { delete gone; },
                               [director] { director->tearDownScenes(); });
}

Director* Director::getInstanceIfExists() { return ProcessState::find<Director>(kDirectorSlot); }

void Director::destroyInstance() { ProcessState::destroy(kDirectorSlot); }

void Director::tearDownScenes() {
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_.reset();
    nextScene_.reset();
    // This first clear runs while actions and listeners are still in place; the second one takes
    // whatever the two removals put into the pool.
    AutoreleasePool::shared().clear();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::shared().clear();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::setOpenGLView(GLView* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size{640, 1136}; }
Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2{0, 0}; }

void Director::runWithScene(Scene* scene) {
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    nextScene_ = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    nextScene_ = scene;
}

void Director::switchToNextScene() {
    // Both members are emptied first, so a replaceScene call made by the callbacks below is kept
    // for the next frame instead of being overwritten.
    RefPtr<Scene> next = std::move(nextScene_);
    RefPtr<Scene> old = std::move(runningScene_);
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    runningScene_ = next;
    eventDispatcher_->setSceneForTouchOrder(next.get());
    // The in-scene of a finished transition was entered when the transition began.
    if (!next->isRunning()) next->onEnter();
    next->onEnterTransitionDidFinish();
    if (sceneObserver_) sceneObserver_(next.get());
}

void Director::drawScene() {
    if (!attachedRenderer_ || !runningScene_) return;
    attachedRenderer_->beginFrame(getWinSize());
    runningScene_->render(*attachedRenderer_);
    attachedRenderer_->endFrame();
}

void Director::mainLoop(float dt) {
    if (animating_) {
        if (nextScene_) switchToNextScene();
        scheduler_->runFunctionsFromOtherThreads();
        scheduler_->update(dt);
        // Actions follow the time scale but gameTime_ does not: at scale 0.5, a dt of 0.02 moves
        // actions by 0.01 and gameTime_ by 0.02.
        actionManager_->update(dt * scheduler_->getTimeScale());
        drawScene();
        if (renderer_ && runningScene_) renderer_(runningScene_.get());
        ++totalFrames_;
        gameTime_ += dt;
    }
    // Outside the test above, so autoreleased objects are let go even while animation is stopped.
    AutoreleasePool::shared().clear();
}

}  // namespace engine
