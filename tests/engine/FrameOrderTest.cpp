// One Director::mainLoop frame: the scene switch first, then the main-thread queue, timers,
// actions, drawing, and the autorelease drain last.

#include <gtest/gtest.h>

#include "engine/Actions.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/Director.hpp"
#include "engine/Scheduler.hpp"
#include "support/EngineFixture.hpp"
#include "TestNodes.hpp"

using namespace engine;
using engine_tests::Journal;
using engine_tests::JournalingNode;
using engine_tests::JournalingScene;

namespace {

// Notes its destruction; made autoreleased to see when the pool drains.
class Noted : public Ref {
public:
    explicit Noted(Journal* journal) : journal_(journal) {}
    ~Noted() override { journal_->push_back("drained"); }

private:
    Journal* journal_;
};

class FrameOrderTest : public testing_support::EngineFixture {
protected:
    Director* director() { return Director::getInstance(); }
    // The tests hand out this address to nodes and Noted objects, which may be destroyed late; as
    // a fixture member it lasts through TearDown, which a local of the test body would not.
    Journal journal;
};

TEST_F(FrameOrderTest, SceneSwitchComesFirstInTheNextFrameAndTheDrainLast) {
    JournalingScene* first = JournalingScene::create("A", &journal);
    JournalingNode* a = JournalingNode::create("a", &journal);
    first->addChild(a);
    runScene(first);
    // In each phase the child is told before its scene, and both enter before either gets the
    // entered call.
    EXPECT_EQ(journal, (Journal{"a.enter", "A.enter", "a.entered", "A.entered"}));
    journal.clear();

    JournalingScene* second = JournalingScene::create("B", &journal);
    JournalingNode* b = JournalingNode::create("b", &journal);
    second->addChild(b);
    // Set up before B runs: paused until it enters, then part of its first frame.
    b->schedule([&](float) { journal.push_back("timer"); }, 0, "timer");
    // The Noted object is made while the frame runs, so its entry after the drawing shows that the
    // pool empties at the end of that same frame, not at the start of the next.
    b->runAction(CallFunc::create([&] {
        journal.push_back("action");
        (new Noted(&journal))->autorelease();
    }));
    a->schedule([&](float) { journal.push_back("old timer"); }, 0, "old");
    // The request comes from inside a timer of the scene that is to be replaced, so switching on
    // the spot would tear down a scene in mid-update.
    a->scheduleOnce([&](float) { director()->replaceScene(second); }, 0, "switch");

    frame();  // the old scene's frame, in which the switch is asked for
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(journal, (Journal{"old timer"}));
    journal.clear();

    // Observer and renderer are set only now, so that the drawing of the previous frame adds
    // nothing to the journal.
    director()->setSceneChangeObserver([&](Scene*) { journal.push_back("observer"); });
    director()->setRenderer([&](Scene* scene) { journal.push_back(scene == second ? "draw B" : "draw ?"); });
    director()->getScheduler()->performFunctionInMainThread([&] { journal.push_back("queue"); });
    frame();
    EXPECT_EQ(director()->getRunningScene(), second);
    // The old scene is taken down completely before the new one enters. No second "old timer"
    // appears, because the switch comes before timers are run and the old node is cleaned up by
    // then.
    EXPECT_EQ(journal, (Journal{"a.exitStart", "A.exitStart", "a.exit", "A.exit", "a.cleanup", "A.cleanup",
                                "b.enter", "B.enter", "b.entered", "B.entered", "observer", "queue", "timer",
                                "action", "draw B", "drained"}));
}

TEST_F(FrameOrderTest, RunWithSceneAlsoWaitsForTheFrame) {
    JournalingScene* scene = JournalingScene::create("S", &journal);
    director()->runWithScene(scene);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(journal.empty());
    frame();
    EXPECT_EQ(director()->getRunningScene(), scene);
}

TEST_F(FrameOrderTest, TheLastSceneAskedForWins) {
    // A plain scene runs first, so that both calls below are replacements, and its exit writes
    // nothing to the journal.
    runScene(Scene::create());
    JournalingScene* skipped = JournalingScene::create("skipped", &journal);
    JournalingScene* wanted = JournalingScene::create("wanted", &journal);
    director()->replaceScene(skipped);
    director()->replaceScene(wanted);
    frame();
    EXPECT_EQ(director()->getRunningScene(), wanted);
    EXPECT_EQ(journal, (Journal{"wanted.enter", "wanted.entered"})) << "the skipped scene never entered";
}

TEST_F(FrameOrderTest, UpdatesComeBeforeTimersAndBothGetTheFramesScaledTime) {
    class Updating : public Node {
    public:
        void update(float dt) override { journal->push_back("update " + std::to_string(dt)); }
        Journal* journal = nullptr;
    };
    Scene* scene = Scene::create();
    runScene(scene);
    auto* node = createAutoreleased<Updating>();
    node->journal = &journal;
    scene->addChild(node);
    // The timer is registered before the update, so the order expected below cannot come from the
    // order of registration.
    node->schedule([&](float dt) { journal.push_back("timer " + std::to_string(dt)); }, 0, "t");
    node->scheduleUpdate();
    node->runAction(MoveBy::create(1, Vec2{100, 0}));
    director()->getScheduler()->setTimeScale(2);
    // The scale of 2 turns 0.25 s into 0.5 s. The action lasts 1 s, so it is half done and has
    // moved the node by 50 of its 100 units; std::to_string prints 0.5 with six decimals.
    frame(0.25f);
    EXPECT_EQ(journal, (Journal{"update 0.500000", "timer 0.500000"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 50) << "actions run on scaled time too";
}

TEST_F(FrameOrderTest, StoppedAnimationOnlyDrainsThePool) {
    Scene* scene = Scene::create();
    runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0, "t");
    node->runAction(MoveBy::create(1, Vec2{100, 0}));
    director()->stopAnimation();
    (new Noted(&journal))->autorelease();
    // Compared again after the stopped frame, which must not be counted.
    const unsigned long frames = director()->getTotalFrames();
    frame();
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(journal, (Journal{"drained"}));
    EXPECT_EQ(director()->getTotalFrames(), frames);
    director()->startAnimation();
    frame();
    // The timer outlives the stop and fires once in the first frame after the restart; the frame
    // it missed is not made up for.
    EXPECT_EQ(fired, 1);
}

}  // namespace
