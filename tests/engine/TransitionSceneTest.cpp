/*
 * Runs a timed scene transition on the director and checks which scene is on screen, entered,
 * ticking and touchable at each stage. A counting scene records its hooks, timer calls and
 * touches; the fixture starts with one such scene running and a second one waiting. replaceScene
 * only requests the change, which shows after the next frame, so the tests call frame() before
 * they look. The transition is itself the running scene until its time is up, then hands over to
 * the incoming scene.
 */
#include "engine/TransitionScene.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Director;

// A scene that counts its hooks and its timer, and takes a touch anywhere.
class CountingScene : public engine::Scene {
public:
    static CountingScene* create() { return engine::createAutoreleased<CountingScene>(); }
    bool init() override {
        if (!Scene::init()) return false;
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Claims touches anywhere without a hit test, so a count of zero means the touch was
        // withheld, not that it missed.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touches;
            return true;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }
    void onEnter() override {
        Scene::onEnter();
        ++entered;
        // Interval 0 makes it run once per frame, starting when the scene is entered.
        schedule(
            [this](float) {
                ++ticks;
                if (onTick) onTick();
            },
            0.0f, "tick");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        ++transitionsFinished;
    }
    void onExit() override {
        Scene::onExit();
        ++exited;
    }
    int entered = 0, exited = 0, transitionsFinished = 0, ticks = 0, touches = 0;
    std::function<void()> onTick;
};

class TransitionSceneTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        out = CountingScene::create();
        in = CountingScene::create();
        runScene(out.get());
    }
    void touchAnywhere() {
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        // The end follows at once so that no claimed touch is left over for the next call.
        dispatcher->dispatchTouch(engine::EventTouch::Phase::Began, 1, {100, 100});
        dispatcher->dispatchTouch(engine::EventTouch::Phase::Ended, 1, {100, 100});
    }

    // References held here keep the counters readable after the director has let a scene go.
    engine::RefPtr<CountingScene> out, in;
};

TEST_F(TransitionSceneTest, RotoZoomHandsTheScreenOverAfterItsDurationEnteringTheInSceneOnce) {
    auto* transition = engine::TransitionRotoZoom::create(0.5f, in.get());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getOutScene(), out.get());
    Director::getInstance()->replaceScene(transition);
    frame();

    EXPECT_EQ(Director::getInstance()->getRunningScene(), transition);
    // The old scene has already left although the transition still shows it, and the new one has
    // entered without its finished hook.
    EXPECT_EQ(out->exited, 1);
    EXPECT_EQ(in->entered, 1);
    EXPECT_EQ(in->transitionsFinished, 0);

    advance(0.1f);  // first half: the old scene shrinks and turns, the new one is not shown yet
    EXPECT_GT(out->getScale(), 0.0f);
    EXPECT_LT(out->getScale(), 1.0f);
    EXPECT_GT(out->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(in->getScale(), 0.0f);
    advance(0.25f);  // second half: the new scene grows back
    // The clock is at about 0.35 of 0.5 seconds, past the middle at 0.25.
    EXPECT_GT(in->getScale(), 0.0f);
    EXPECT_LT(in->getScale(), 1.0f);
    EXPECT_GT(in->ticks, 0) << "the scene being revealed runs its timers";

    advance(0.2f);
    // About 0.55 seconds have passed. The hand-over must not enter the scene again or leave its
    // scale and rotation altered.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), in.get());
    EXPECT_EQ(in->entered, 1);
    EXPECT_EQ(in->transitionsFinished, 1);
    EXPECT_EQ(in->exited, 0);
    EXPECT_FLOAT_EQ(in->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(in->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(out->getScale(), 1.0f);
}

TEST_F(TransitionSceneTest, TouchesReachNeitherSceneUntilTheEnd) {
    Director::getInstance()->replaceScene(engine::TransitionRotoZoom::create(0.5f, in.get()));
    frame();
    touchAnywhere();
    EXPECT_EQ(in->touches, 0);
    EXPECT_EQ(out->touches, 0);
    advance(0.6f);
    touchAnywhere();
    EXPECT_EQ(in->touches, 1);
}

TEST_F(TransitionSceneTest, ReplacedBeforeItsEndTheTransitionTakesItsInSceneDown) {
    Director::getInstance()->replaceScene(engine::TransitionRotoZoom::create(0.5f, in.get()));
    frame();
    auto other = engine::RefPtr<CountingScene>(CountingScene::create());
    Director::getInstance()->replaceScene(other.get());
    frame();
    EXPECT_EQ(in->exited, 1);
    EXPECT_FALSE(in->isRunning());
    // Sampled after the exit: a timer that survived it would raise the count during the next
    // second.
    const int ticks = in->ticks;
    advance(1.0f);
    EXPECT_EQ(in->ticks, ticks);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), other.get());
}

// The in-scene's timer runs before the transition's own in a frame; a scene it asks for in the
// frame the transition ends must not be overridden by the hand-over.
TEST_F(TransitionSceneTest, ASceneAskedForInTheFrameOfTheEndWins) {
    auto other = engine::RefPtr<CountingScene>(CountingScene::create());
    in->onTick = [&] {
        in->onTick = nullptr;
        Director::getInstance()->replaceScene(other.get());
    };
    Director::getInstance()->replaceScene(engine::TransitionRotoZoom::create(0.0f, in.get()));
    // The first frame puts the transition in place; the second runs the in-scene's timer and the
    // transition's end together.
    frame();
    frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), other.get());
    EXPECT_FALSE(in->isRunning());
    EXPECT_EQ(in->exited, 1);
}

TEST_F(TransitionSceneTest, ZeroDurationHandsOverOnTheNextFrame) {
    Director::getInstance()->replaceScene(engine::TransitionRotoZoom::create(0.0f, in.get()));
    frame();
    frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), in.get());
    EXPECT_EQ(in->entered, 1);
}

TEST_F(TransitionSceneTest, RefusesAMissingOrRunningInScene) {
    EXPECT_EQ(engine::TransitionRotoZoom::create(0.5f, nullptr), nullptr);
    // The running scene would be both ends of the transition.
    EXPECT_EQ(engine::TransitionRotoZoom::create(0.5f, out.get()), nullptr);
    // Zero is a valid duration, as the tests above use it; a negative one is refused.
    EXPECT_EQ(engine::TransitionRotoZoom::create(-1.0f, in.get()), nullptr);
}

}  // namespace
