// Timers: whole intervals, catch-up, delays and repeats, changes made from inside callbacks,
// pausing by target, and the main-thread queue.

#include <gtest/gtest.h>

#include <thread>

#include "engine/Director.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"
#include "support/EngineFixture.hpp"
#include "TestNodes.hpp"

using namespace engine;

namespace {

class SchedulerTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        runScene(scene);
    }

    // A running node with a counting timer under `key`.
    Node* nodeCounting(const std::string& key, float interval, int* count) {
        Node* node = Node::create();
        scene->addChild(node);
        node->schedule([count](float) { ++*count; }, interval, key);
        return node;
    }

    Scene* scene = nullptr;
};

// `frames` frames of `dt` seconds, after which the timer has fired `firedAfter` times.
struct Run {
    float dt;
    int frames;
    int firedAfter;
};

struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<Run> runs;
};

void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }

class TimerCountTest : public SchedulerTest, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerCountTest, FiresOnceForEachWholeIntervalElapsed) {
    const TimerCase& c = GetParam();
    int fired = 0;
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule([&](float) { ++fired; }, c.interval, c.repeat, c.delay, "t");
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        for (int f = 0; f < c.runs[i].frames; ++f) frame(c.runs[i].dt);
        EXPECT_EQ(fired, c.runs[i].firedAfter) << "after run " << i;
    }
}

constexpr float kSixtieth = 1.0f / 60.0f;
constexpr unsigned kForever = Node::REPEAT_FOREVER;

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerCountTest,
    testing::Values(
        // 2.5 intervals in one frame: two firings, the half carried over.
        TimerCase{"catchUp", 0.25f, kForever, 0, {{0.625f, 1, 2}, {0.125f, 1, 3}, {0.125f, 1, 3}}},
        // Sixty frames of 1/60 s are a whole second, although a float sum of them falls short.
        TimerCase{"oneSecondOfFrames", 1.0f, kForever, 0, {{kSixtieth, 59, 0}, {kSixtieth, 1, 1}, {kSixtieth, 60, 2}}},
        TimerCase{"tenthsOfFrames", 0.1f, kForever, 0, {{kSixtieth, 60, 10}}},
        // The repeat count caps a catch-up: three firings in all, however long the frame.
        TimerCase{"repeatCapsCatchUp", 0.1f, 2, 0, {{10.0f, 2, 3}}},
        // The first firing comes when the delay ends; the interval counts from there.
        TimerCase{"delayThenInterval", 0.25f, kForever, 0.5f, {{0.25f, 1, 0}, {0.25f, 1, 1}, {0.125f, 1, 1}, {0.125f, 1, 2}}},
        TimerCase{"onceAfterOneSecondOfFrames", 0, 0, 1.0f, {{kSixtieth, 59, 0}, {kSixtieth, 1, 1}, {kSixtieth, 60, 1}}},
        // Every frame after a delay: once on the frame the delay ends, then once a frame.
        TimerCase{"perFrameAfterDelay", 0, kForever, 0.5f, {{0.25f, 1, 0}, {0.25f, 1, 1}, {0.25f, 1, 2}, {1.0f, 1, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, TimerThatUnschedulesItselfNeverFiresAgainEvenInALongFrame) {
    int fired = 0;
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule(
        [&](float) {
            ++fired;
            node->unschedule("self");
        },
        0.1f, "self");
    frame(1.0f);
    frame(1.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("self"));
}

TEST_F(SchedulerTest, TimerUnscheduledByAnEarlierCallbackDoesNotFireInThatFrame) {
    // In firing order: a's counter, a's killer of b's counter, b's counter, b's killer of a's.
    int first = 0, second = 0;
    Node* a = nodeCounting("count", 0.1f, &first);
    Node* b = Node::create();
    scene->addChild(b);
    a->schedule([b](float) { b->unschedule("count"); }, 0.1f, "killer");
    b->schedule([&](float) { ++second; }, 0.1f, "count");
    b->schedule([a](float) { a->unschedule("count"); }, 0.1f, "killer");
    frame(0.1f);
    EXPECT_EQ(first, 1) << "a's counter fired before anyone unscheduled it";
    EXPECT_EQ(second, 0) << "b's counter was unscheduled before its turn";
    frame(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, TimerThatRemovesItsNodeStopsTheNodesOtherCallbacks) {
    bool destroyed = false;
    int later = 0, updates = 0;
    auto* node = engine_tests::MortalNode::create(&destroyed);
    scene->addChild(node);
    frame();  // drained: only the parent holds it, so removing it frees it once the callback returns
    node->schedule(
        [node](float) {
            node->removeFromParent();
            node->setTag(7);  // still alive until the callback returns (ASan would object)
        },
        0.1f, "remover");
    node->schedule([&](float) { ++later; }, 0.1f, "later");
    Node* watcher = Node::create();
    scene->addChild(watcher);
    watcher->schedule([&](float) { ++updates; }, 0, "watcher");
    frame(0.5f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(updates, 1) << "other nodes' timers go on";
    frame(0.5f);
    EXPECT_EQ(later, 0);
}

TEST_F(SchedulerTest, TimersAddedDuringAFrameStartWithTheNextFrame) {
    int added = 0;
    Node* node = Node::create();
    scene->addChild(node);
    node->scheduleOnce(
        [&](float) { node->schedule([&](float) { ++added; }, 0, "added"); }, 0, "adder");
    frame();
    EXPECT_EQ(added, 0);
    frame();
    EXPECT_EQ(added, 1);
}

TEST_F(SchedulerTest, PausedTargetKeepsItsProgressUntilResumed) {
    int fired = 0;
    Node* node = nodeCounting("t", 1.0f, &fired);
    advance(0.75f);
    node->pause();
    advance(5.0f);
    EXPECT_EQ(fired, 0);
    node->resume();
    advance(0.25f);
    EXPECT_EQ(fired, 1) << "the 0.75 s before the pause still counted";
}

TEST_F(SchedulerTest, NodesOutsideTheRunningSceneHaveTheirTimersPaused) {
    int fired = 0;
    RefPtr<Node> loose = Node::create();
    loose->schedule([&](float) { ++fired; }, 0, "t");
    advance(0.5f);
    EXPECT_EQ(fired, 0);
    scene->addChild(loose.get());
    frame();
    EXPECT_EQ(fired, 1);
    loose->removeFromParentAndCleanup(false);
    frame();
    EXPECT_EQ(fired, 1) << "off screen without clean-up: paused, not dropped";
    scene->addChild(loose.get());
    frame();
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, MainThreadQueueRunsInOrderAndDefersWhatItQueues) {
    auto* scheduler = Director::getInstance()->getScheduler();
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) scheduler->performFunctionInMainThread([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    scheduler->performFunctionInMainThread([&] {
        ran.push_back(3);
        scheduler->performFunctionInMainThread([&] { ran.push_back(4); });
    });
    frame();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    frame();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
