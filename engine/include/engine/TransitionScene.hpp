#pragma once
// A scene that hands the screen from the scene on it (the out-scene) to another (the
// in-scene) over a duration, animating both; give it to `Director::replaceScene` in place of
// the in-scene.
//
// Lifecycle. The out-scene is the scene running when the transition is created; the director
// takes it off the screen as usual when the transition starts (its exit hooks and clean-up
// run at once, so nothing of it reacts any more) and the transition only keeps it to draw.
// The in-scene is entered when the transition starts, so it builds its content and runs its
// timers while it is being revealed; touches reach neither scene until the end. When the
// duration has passed, both scenes get their transforms back and the transition asks the
// director to make the in-scene the running scene, which it does on the next frame without
// entering it a second time, unless another scene was asked for in that frame: that one then
// follows. A transition that leaves the screen before its end (another scene replaced it)
// takes its in-scene off the screen too.

#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"

namespace engine {

class TransitionScene : public Scene {
public:
    // nullptr when `inScene` is null, already on screen, or the duration is negative.
    static TransitionScene* create(float duration, Scene* inScene);
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return inScene_.get(); }
    // The scene that was running when the transition was created; may be null.
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    // Progress in [0, 1].
    float getProgress() const;
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void visit(const std::function<void(Node*)>& drawNode) override;
    void visit(Renderer& renderer, DrawParent parent) override;

    TransitionScene();
    ~TransitionScene() override;

protected:
    // Shows the hand-over at progress t in [0, 1]; the base shows the in-scene at once.
    virtual void showProgress(float t);
    // Whether the out-scene is drawn above the in-scene at progress t.
    virtual bool drawsOutSceneOnTop(float t) const;

private:
    void step(float dt);
    void finish();
    void restoreScenes();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

// The out-scene shrinks to nothing while turning twice round its centre during the first
// half; the in-scene grows back from nothing, turning the other way, in the second half.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* inScene);

protected:
    void showProgress(float t) override;
    bool drawsOutSceneOnTop(float t) const override { return t < 0.5f; }
};

}  // namespace engine
