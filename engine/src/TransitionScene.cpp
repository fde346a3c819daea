/*
 * Changes from the running scene to another over a set time, acting as the running scene in
 * between. Entering it also enters the in-scene and schedules step, which turns elapsed time into
 * a progress for showProgress, where subclasses pose both scenes. At the end finish asks the
 * director for the in-scene, and onExit decides whether that scene keeps running or is taken down.
 * Both visit methods draw the two scenes directly.
 */
#include "engine/TransitionScene.hpp"

#include <algorithm>

#include "engine/Director.hpp"
#include "engine/Scheduler.hpp"

namespace engine {
namespace {
constexpr const char* kStepKey = "TransitionScene::step";
constexpr float kRotoZoomTurns = 720.0f;
}  // namespace

TransitionScene::TransitionScene() = default;
TransitionScene::~TransitionScene() = default;

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    auto* transition = new TransitionScene();
    if (!transition->initWithDuration(duration, inScene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    // A running in-scene is refused because onEnter enters it itself. A duration of 0 is allowed
    // and ends at the first step.
    if (!inScene || inScene->isRunning() || duration < 0) return false;
    if (!Scene::init()) return false;
    duration_ = duration;
    inScene_ = inScene;
    Scene* running = Director::getInstance()->getRunningScene();
    // Stays null when no scene is running, so every later use checks it.
    if (running != inScene) outScene_ = running;
    return true;
}

float TransitionScene::getProgress() const {
    // Keeps a zero duration out of the division below: it counts as 0 until finished, then as 1.
    if (finished_ || duration_ <= 0) return finished_ ? 1.0f : 0.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!inScene_->isRunning()) inScene_->onEnter();
    // Poses the scenes before the first step, so that the in-scene is not drawn in its normal
    // place first.
    showProgress(0);
    schedule([this](float dt) { step(dt); }, 0.0f, kStepKey);
}

void TransitionScene::step(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // With a duration of 2, an elapsed time of 0.5 shows progress 0.25. The last step shows no
    // progress of 1, since finish resets the poses instead.
    if (elapsed_ >= duration_) {
        finish();
        return;
    }
    showProgress(getProgress());
}

void TransitionScene::finish() {
    finished_ = true;
    unschedule(kStepKey);
    restoreScenes();
    // A scene asked for earlier in this frame (by the in-scene's own timers, say) is the
    // newer wish; the in-scene then goes down when the transition leaves.
    Director* director = Director::getInstance();
    if (!director->getNextScene()) director->replaceScene(inScene_.get());
}

void TransitionScene::restoreScenes() {
    for (Scene* scene : {inScene_.get(), outScene_.get()}) {
        if (!scene) continue;
        // These are fixed defaults, not values saved when the transition began.
        scene->setScale(1.0f);
        scene->setRotation(0);
        scene->setVisible(true);
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!inScene_->isRunning()) return;
    if (!finished_) {
        // Replaced before the end: the in-scene never became the running scene.
        restoreScenes();
        // onEnter entered the in-scene, so its whole exit sequence has to run here.
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
        inScene_->cleanup();
        return;
    }
    // Finished: the director is about to run the in-scene. Should another scene have been
    // asked for in the meantime, the in-scene is left running nowhere; take it down then.
    RefPtr<Scene> in = inScene_;
    // Deferred because the director has not switched scenes yet, so its running scene says nothing
    // now. The captured RefPtr keeps the in-scene alive until then, even if the transition is
    // gone.
    Director::getInstance()->getScheduler()->performFunctionInMainThread([in] {
        Director* director = Director::getInstanceIfExists();
        // The in-scene is left alone when it has already exited, is the director's running scene,
        // or has become the child of another node.
        if (!director || !in->isRunning() || director->getRunningScene() == in.get() || in->getParent()) return;
        in->onExitTransitionDidStart();
        in->onExit();
        in->cleanup();
    });
}

void TransitionScene::showProgress(float) {}

bool TransitionScene::drawsOutSceneOnTop(float) const { return false; }

void TransitionScene::visit(const std::function<void(Node*)>& drawNode) {
    if (!isVisible()) return;
    Scene::visit(drawNode);
    Scene* below = outScene_.get();
    Scene* above = inScene_.get();
    if (drawsOutSceneOnTop(getProgress())) std::swap(below, above);
    if (below) below->visit(drawNode);
    if (above) above->visit(drawNode);
}

void TransitionScene::visit(Renderer& renderer, DrawParent parent) {
    if (!isVisible()) return;
    Scene::visit(renderer, parent);
    Scene* below = outScene_.get();
    Scene* above = inScene_.get();
    if (drawsOutSceneOnTop(getProgress())) std::swap(below, above);
    // Each scene is a root of its own, placed by its own transform.
    if (below) below->visit(renderer, drawRoot());
    if (above) above->visit(renderer, drawRoot());
}

// ---- rotate and zoom ----

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* inScene) {
    auto* transition = new TransitionRotoZoom();
    if (!transition->initWithDuration(duration, inScene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

// The out-scene shrinks and turns away in the first half, then the in-scene grows while turning
// back to 0. At t = 0.25 the out-scene has scale 0.5 and rotation 360; at t = 0.75 the in-scene
// has the same.
void TransitionRotoZoom::showProgress(float t) {
    Scene* in = getInScene();
    Scene* out = getOutScene();
    if (t < 0.5f) {
        const float u = t / 0.5f;
        if (out) {
            out->setScale(1.0f - u);
            out->setRotation(kRotoZoomTurns * u);
        }
        in->setScale(0.0f);
        // Matches the rotation the second half starts from at u = 0.
        in->setRotation(kRotoZoomTurns);
    } else {
        const float u = (t - 0.5f) / 0.5f;
        if (out) out->setScale(0.0f);
        in->setScale(u);
        in->setRotation(kRotoZoomTurns * (1.0f - u));
    }
}

}  // namespace engine
