#pragma once
// The director owns the running scene, the scheduler, the action manager and the event
// dispatcher, and runs one frame per `mainLoop(dt)` call:
//   1. switch to a pending scene (the old one gets its exit hooks and clean-up, the new one
//      its enter hooks): `replaceScene` always takes effect at the start of the next frame;
//      a scene that is already running (the in-scene of a finished transition) is not
//      entered a second time;
//   2. run functions queued for the main thread (HTTP completions, host replies);
//   3. timers and updates, then actions, with this frame's dt;
//   4. draw, when a renderer is attached;
//   5. drain the autorelease pool.
// While the animation is stopped (app in the background) a frame does nothing but step 5.

#include <functional>
#include <memory>

#include "engine/Geometry.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    // The director if one exists; never creates one (for destructors at shut-down).
    static Director* getInstanceIfExists();
    // Ends the running scene and drops every timer, action and listener: tests start clean.
    static void destroyInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(GLView* view);

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    Scene* getNextScene() const { return nextScene_.get(); }

    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    void mainLoop(float dt);
    unsigned long getTotalFrames() const { return totalFrames_; }
    // Seconds of game time run so far (the sum of the dt given to frames that ran).
    double getGameTime() const { return gameTime_; }

    // Called once per frame with the running scene, after the attached renderer (below) drew
    // it (a window presents the picture here); the headless build has none.
    void setRenderer(std::function<void(Scene*)> renderer) { renderer_ = std::move(renderer); }
    // The renderer that step 4 draws the running scene through, one pass a frame over the
    // design area (nullptr: nothing drawn). Not owned: whoever made it detaches it before
    // destroying it.
    void attachRenderer(Renderer* renderer) { attachedRenderer_ = renderer; }
    Renderer* getAttachedRenderer() const { return attachedRenderer_; }
    // Draws the running scene through the attached renderer now (the screenshot path).
    void drawScene();
    // Called after each scene switch (the runner prints it).
    void setSceneChangeObserver(std::function<void(Scene*)> observer) { sceneObserver_ = std::move(observer); }

    // Asks the runner to stop its loop.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

private:
    Director();
    ~Director();
    void switchToNextScene();
    // Ends the running scene, drops the next one and every action and listener.
    void tearDownScenes();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    RefPtr<GLView> view_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    std::function<void(Scene*)> renderer_;
    Renderer* attachedRenderer_ = nullptr;  // not owned
    std::function<void(Scene*)> sceneObserver_;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool displayStats_ = false;
    bool endRequested_ = false;
    unsigned long totalFrames_ = 0;
    double gameTime_ = 0;
};

}  // namespace engine
