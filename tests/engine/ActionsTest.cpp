// Concrete actions: what each does to its node, reverse and clone, the timing of composites
// under any frame size, and call-backs that remove nodes or replace the scene.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ActionManager.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "support/EngineFixture.hpp"
#include "TestNodes.hpp"

using namespace engine;

namespace {

// Every test starts with a running scene that holds one plain node, so actions on that node step
// as soon as frames run.
class ActionsTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }

    // Asked of the action manager and not of a node, so it also covers actions on nodes that a
    // test adds itself.
    std::size_t running() const { return Director::getInstance()->getActionManager()->getNumberOfRunningActions(); }

    // Plain pointers are enough here: the scene, as parent, keeps the node alive between frames.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// ---- each property action, half-way and at the end ----

using Reading = std::vector<float>;

// One action with its starting state and the readings expected after 0.5 s and after 1 s.
struct PropertyCase {
    const char* name;
    // A factory and not an action, since gtest builds the cases before any fixture has been set
    // up.
    std::function<Action*()> make;  // all last 1 s
    std::function<void(Node*)> prepare;
    std::function<Reading(Node*)> read;
    // Compared within 0.02, because thirty float steps of 1/60 s need not add up to exactly 0.5 s.
    // The end below is compared without tolerance.
    Reading atHalf;
    Reading atEnd;
};
// gtest finds this overload by the argument's type and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.name; }

Reading position(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
Reading scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
Reading rotation(Node* n) { return {n->getRotation()}; }
Reading opacity(Node* n) { return {static_cast<float>(n->getOpacity())}; }
Reading visibility(Node* n) { return {n->isVisible() ? 1.0f : 0.0f}; }
void nothing(Node*) {}
// Lasts 1 s, so the x position in points is 100 times the progress. This makes the eased values
// below easy to read.
MoveBy* rightBy100() { return MoveBy::create(1, Vec2{100, 0}); }

class PropertyActionTest : public ActionsTest, public testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyActionTest, ReachesHalfWayAndExactlyTheEnd) {
    const PropertyCase& c = GetParam();
    c.prepare(node);
    node->runAction(c.make());
    advance(0.5f);
    const Reading half = c.read(node);
    // Must stop the test on a mismatch, since the loop below indexes both vectors with the same i.
    ASSERT_EQ(half.size(), c.atHalf.size());
    for (std::size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], c.atHalf[i], 0.02f) << "component " << i;
    advance(0.5f);
    // Vector equality compares the floats exactly, so an action has to land on its end value and
    // not merely come close.
    EXPECT_EQ(c.read(node), c.atEnd) << "exact at the end";
    EXPECT_EQ(running(), 0u) << "done within 60 frames of 1/60 s";
}

// The middles follow from the starts: moveBy from (10, 10) gives 10 + 50 = 60 and 10 - 25 = -15.
// RotateTo 270 from 0 turns by -90, so it reads -45 half-way and is set to 270 at the end; from
// 350 to 10 it turns by +20 and passes 360. Fades round 127.5 up to 128. The sine ease gives
// sin(45°) = 0.707107 of the way. In the spawn the 0.5 s move is already complete at half time,
// hence {50, 100}.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyActionTest,
    testing::Values(
        PropertyCase{"moveBy", [] { return MoveBy::create(1, Vec2{100, -50}); },
                     [](Node* n) { n->setPosition(10, 10); }, position, {60, -15}, {110, -40}},
        PropertyCase{"moveTo", [] { return MoveTo::create(1, Vec2{100, 200}); }, nothing, position, {50, 100}, {100, 200}},
        PropertyCase{"scaleTo", [] { return ScaleTo::create(1, 3); }, nothing, scale, {2, 2}, {3, 3}},
        PropertyCase{"scaleToEachAxis", [] { return ScaleTo::create(1, 2, 0.5f); }, nothing, scale, {1.5f, 0.75f}, {2, 0.5f}},
        PropertyCase{"rotateByMoreThanATurn", [] { return RotateBy::create(1, 450); }, nothing, rotation, {225}, {450}},
        PropertyCase{"rotateToTheShorterWay", [] { return RotateTo::create(1, 270); }, nothing, rotation, {-45}, {270}},
        PropertyCase{"rotateToAcrossZero", [] { return RotateTo::create(1, 10); },
                     [](Node* n) { n->setRotation(350); }, rotation, {360}, {10}},
        PropertyCase{"fadeTo", [] { return FadeTo::create(1, 55); }, nothing, opacity, {155}, {55}},
        PropertyCase{"fadeOut", [] { return FadeOut::create(1); }, nothing, opacity, {128}, {0}},
        PropertyCase{"fadeIn", [] { return FadeIn::create(1); }, [](Node* n) { n->setOpacity(0); }, opacity, {128}, {255}},
        PropertyCase{"delayChangesNothing", [] { return DelayTime::create(1); },
                     [](Node* n) { n->setPosition(5, 6); }, position, {5, 6}, {5, 6}},
        PropertyCase{"showAfterADelay", [] { return Sequence::create(DelayTime::create(1), Show::create()); },
                     [](Node* n) { n->setVisible(false); }, visibility, {0}, {1}},
        PropertyCase{"hideAfterADelay", [] { return Sequence::create(DelayTime::create(1), Hide::create()); }, nothing,
                     visibility, {1}, {0}},
        // Eases: the same end, a reshaped middle.
        PropertyCase{"easeSineOut", [] { return EaseSineOut::create(rightBy100()); }, nothing, position,
                     {70.7107f, 0}, {100, 0}},
        PropertyCase{"easeBounceOut", [] { return EaseBounceOut::create(rightBy100()); }, nothing, position,
                     {76.5625f, 0}, {100, 0}},
        PropertyCase{"easeElasticOutOvershoots", [] { return EaseElasticOut::create(rightBy100()); }, nothing,
                     position, {101.5625f, 0}, {100, 0}},
        PropertyCase{"easeElasticOutWithAPeriod", [] { return EaseElasticOut::create(rightBy100(), 0.6f); }, nothing,
                     position, {98.4375f, 0}, {100, 0}},
        // Two moves side by side add up.
        PropertyCase{"spawnOfMovesGoesDiagonally",
                     [] { return Spawn::create(rightBy100(), MoveBy::create(0.5f, Vec2{0, 100})); }, nothing,
                     position, {50, 100}, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- reverse and clone ----

struct ReverseCase {
    const char* name;
    // Returns FiniteTimeAction, because the test needs a duration and a reverse of the same kind.
    std::function<FiniteTimeAction*()> make;
};
void PrintTo(const ReverseCase& c, std::ostream* out) { *out << c.name; }

class ReverseTest : public ActionsTest, public testing::WithParamInterface<ReverseCase> {};

// Played backwards, an action passes through the same places in the opposite order; a clone
// passes through the same places as the original.
TEST_P(ReverseTest, ReverseRetracesThePathAndCloneRepeatsIt) {
    // Needs no RefPtr: it is handed to the node before the first frame runs.
    FiniteTimeAction* forward = GetParam().make();
    RefPtr<FiniteTimeAction> backward = forward->reverse();  // kept past the frames' drains
    ASSERT_TRUE(backward);
    EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
    // Rounded, not cut off, so that a product just below a whole number loses no frame. The
    // sequence case lasts 1 + 0.25 + 0.5 = 1.75 s, which is 105 frames.
    const int frames = static_cast<int>(std::lround(forward->getDuration() * 60));

    Node* twin = Node::create();
    scene->addChild(twin);
    node->runAction(forward);
    // The clone is taken after the original was given to a node, and must still play from its own
    // beginning on another target.
    twin->runAction(forward->clone());
    // Holds the start and then one reading per frame, so it ends up with frames + 1 entries.
    std::vector<Reading> path{position(node)};
    for (int i = 0; i < frames; ++i) {
        frame();
        path.push_back(position(node));
        // Exact equality holds because both actions start at the same place and see the same frame
        // times.
        EXPECT_EQ(position(twin), path.back()) << "clone, frame " << i;
    }
    node->runAction(backward.get());
    // The node now stands at path[frames], so the first backward frame must reach path[frames - 1]
    // and the last one path[0]. With 105 frames the indices run from 104 down to 0.
    for (int i = frames - 1; i >= 0; --i) {
        frame();
        const Reading now = position(node);
        EXPECT_NEAR(now[0], path[static_cast<std::size_t>(i)][0], 0.05f) << "frame " << i;
        EXPECT_NEAR(now[1], path[static_cast<std::size_t>(i)][1], 0.05f) << "frame " << i;
    }
    // Covers the forward action, the clone and the reverse together: none may need an extra frame.
    EXPECT_EQ(running(), 0u);
}

// The spawn of unequal parts is the demanding case: forwards, y moves only in the first 0.5 s, so
// backwards it has to stand still for 0.5 s and move afterwards. The eased cases need the curve
// mirrored too, since simply easing the reversed move would pass through other places. The repeat
// lasts 3 × 0.25 = 0.75 s, or 45 frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseTest,
    testing::Values(
        ReverseCase{"moveBy", [] { return MoveBy::create(0.5f, Vec2{30, -40}); }},
        ReverseCase{"sequence", [] { return Sequence::create(rightBy100(), DelayTime::create(0.25f),
                                                             MoveBy::create(0.5f, Vec2{0, 60})); }},
        ReverseCase{"spawnOfUnequalParts",
                    [] { return Spawn::create(rightBy100(), MoveBy::create(0.5f, Vec2{0, 50})); }},
        ReverseCase{"repeat", [] { return Repeat::create(MoveBy::create(0.25f, Vec2{10, 10}), 3); }},
        ReverseCase{"easeSineOut", [] { return EaseSineOut::create(rightBy100()); }},
        ReverseCase{"easeBounceOut", [] { return EaseBounceOut::create(rightBy100()); }},
        ReverseCase{"easeElasticOut", [] { return EaseElasticOut::create(rightBy100(), 0.4f); }},
        ReverseCase{"easeOfASequence",
                    [] { return EaseSineOut::create(Sequence::create(rightBy100(), MoveBy::create(1, Vec2{0, 100}))); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An action that names only its goal cannot know where it will start, so it has no reverse. One
// such part leaves the whole sequence without one. The casts check the type as well: a fade in
// must turn into a fade out, and a show into a hide.
TEST_F(ActionsTest, ReversesThatMakeSenseExistAndOthersAreNull) {
    EXPECT_EQ(MoveTo::create(1, Vec2{})->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 90)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 9)->reverse(), nullptr);
    EXPECT_EQ(RemoveSelf::create()->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(rightBy100(), MoveTo::create(1, Vec2{}))->reverse(), nullptr);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    EXPECT_NE(RepeatForever::create(rightBy100())->reverse(), nullptr);
}

// ---- composites keep their total time under any frame size ----

struct FramePattern {
    const char* name;
    float dt;
    int frames;
    // The patterns give 1.5 s, except the far too long frame, which gives 100 s. The longest
    // finite action below takes 1.25 s, so each finite action has time to end.
    float total() const { return dt * static_cast<float>(frames); }  // at least 1.25 s
};
void PrintTo(const FramePattern& p, std::ostream* out) { *out << p.name; }

class CompositeTimingTest : public ActionsTest, public testing::WithParamInterface<FramePattern> {
protected:
    // Plays the whole pattern with its own frame length instead of the fixture's default.
    void runFrames() {
        for (int i = 0; i < GetParam().frames; ++i) frame(GetParam().dt);
    }
};

// Three rounds of 0.25 s need 0.75 s. With a single 1.5 s frame all three rounds and their calls
// must happen inside that one step, and the time left over must not start a fourth.
TEST_P(CompositeTimingTest, RepeatRunsItsRoundsAndEachCallOnce) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.25f, Vec2{10, 0}), CallFunc::create([&] { ++calls; })), 3));
    runFrames();
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(running(), 0u);
}

TEST_P(CompositeTimingTest, RepeatForeverRunsOneRoundPerDuration) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    runFrames();
    // One call per 0.25 s: 1.5 s gives 6 calls, and the 100 s frame gives 400 within a single
    // step. Rounding absorbs the float error of dt times frames.
    EXPECT_EQ(calls, std::lround(GetParam().total() / 0.25f));
    // An endless repeat stays registered however much time has passed.
    EXPECT_EQ(running(), 1u);
}

// Instant steps stand at the start, in the middle and at the end, the places where a long frame
// could skip one or run it twice. The recorded numbers check the order as well as the count.
TEST_P(CompositeTimingTest, SequencePassesEveryStepExactlyOnce) {
    std::vector<int> calls;
    node->runAction(Sequence::create(CallFunc::create([&] { calls.push_back(1); }), rightBy100(),
                                     CallFunc::create([&] { calls.push_back(2); }),
                                     MoveBy::create(0.25f, Vec2{0, 10}), CallFunc::create([&] { calls.push_back(3); })));
    runFrames();
    // Comparing the whole list catches a missing, a repeated and a misplaced call at once.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(position(node), (Reading{100, 10}));
}

// Each pattern runs all three composite tests. Two of them split the time into many steps, the
// other two put everything into one step.
INSTANTIATE_TEST_SUITE_P(Frames, CompositeTimingTest,
                         testing::Values(FramePattern{"sixtieths", 1.0f / 60, 90}, FramePattern{"tenths", 0.1f, 15},
                                         FramePattern{"oneLongFrame", 1.5f, 1},
                                         FramePattern{"farTooLongFrame", 100.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, SequenceOfTwoHalfSecondMovesEndsOnTheSixtiethFrame) {
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2{100, 0}), MoveBy::create(0.5f, Vec2{0, 100})));
    // Two moves of 30 frames each: after 59 frames the second must still run, and the 60th must
    // finish it. Float error in the summed 1/60 s steps may neither end it early nor cost a 61st
    // frame.
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_EQ(running(), 1u);
    frame();
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(position(node), (Reading{100, 100}));
}

TEST_F(ActionsTest, SequenceHandsTheRestOfAFrameToTheNextStep) {
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2{100, 0}), MoveBy::create(0.5f, Vec2{0, 100})));
    // All the times here are exact in binary, so the results can be compared exactly: 0.375 / 0.5
    // is 0.75 of the way, or 75 points.
    frame(0.375f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75);
    frame(0.25f);  // 0.125 s to finish the first move, 0.125 s into the second
    // The second move is 0.125 / 0.5 = 0.25 of the way, or 25 points. Were the rest of the frame
    // dropped at the change of step, y would still be 0.
    EXPECT_EQ(position(node), (Reading{100, 25}));
}

// Covers no parts, only a null part, and zero rounds. The move inside the repeat must leave no
// trace, although its own duration is 1 s.
TEST_F(ActionsTest, EmptyCompositesAreDoneAtOnce) {
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node->runAction(Spawn::create({nullptr}));
    node->runAction(Repeat::create(rightBy100(), 0));
    frame();
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(position(node), (Reading{0, 0}));
}

TEST_F(ActionsTest, SequenceFormsAgreeAndSkipNullParts) {
    // Both parts go into several composites, which works here because none of them is run: only
    // part counts and durations are read.
    auto* a = DelayTime::create(0.5f);
    auto* b = rightBy100();
    const std::vector<Sequence*> forms{Sequence::create(a, b), Sequence::create(a, b, nullptr), Sequence::create({a, b}),
                                       Sequence::create(std::vector<FiniteTimeAction*>{a, nullptr, b})};
    for (Sequence* s : forms) {
        EXPECT_EQ(s->getPartCount(), 2u);
        EXPECT_FLOAT_EQ(s->getDuration(), 1.5f);
    }
    // A spawn lasts as long as its longest part, max(0.5, 1) = 1 s, where the sequences above add
    // up to 1.5 s.
    EXPECT_FLOAT_EQ(Spawn::create(a, b, nullptr)->getDuration(), 1.0f);
}

// ---- blink ----

struct BlinkCase {
    const char* name;
    bool visibleAtStart;
    // Stops the blink at frame 30 of 60 to check that an interrupted blink restores the visibility
    // too.
    bool stopHalfWay;
};
void PrintTo(const BlinkCase& c, std::ostream* out) { *out << c.name; }

class BlinkTest : public ActionsTest, public testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkTest, TurnsOverTimesTimesAndRestoresTheVisibility) {
    const BlinkCase& c = GetParam();
    node->setVisible(c.visibleAtStart);
    // The returned action is kept so that the half-way cases can stop exactly this one.
    Action* blink = node->runAction(Blink::create(1, 3));
    int turnsAway = 0;
    bool last = c.visibleAtStart;
    for (int i = 0; i < (c.stopHalfWay ? 30 : 60); ++i) {
        frame();
        // Counts only changes away from the starting state, not the way back, so one blink counts
        // once whether the node began visible or hidden.
        if (node->isVisible() != last && last == c.visibleAtStart) ++turnsAway;
        last = node->isVisible();
    }
    if (c.stopHalfWay) node->stopAction(blink);
    // Each of the three blinks takes 1/3 s. At 0.5 s the second is under way, so two turns away
    // have been seen.
    EXPECT_EQ(turnsAway, c.stopHalfWay ? 2 : 3);
    EXPECT_EQ(node->isVisible(), c.visibleAtStart);
    EXPECT_EQ(running(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlinkTest,
                         testing::Values(BlinkCase{"visible", true, false}, BlinkCase{"hidden", false, false},
                                         BlinkCase{"stoppedVisible", true, true},
                                         BlinkCase{"stoppedHidden", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, BlinkingForeverShowsTheNodeAgainWhenStopped) {
    // The tag is set on the action that runAction returns, here the endless repeat, so stopping by
    // tag has to reach the blink inside it.
    node->runAction(RepeatForever::create(Blink::create(0.5f, 1)))->setTag(7);
    // Rounds last 0.5 s, so 1.1 s is 0.1 s into the third. Stopping at a hidden moment is what
    // gives the check below its meaning.
    advance(1.1f);  // hidden: early in the third blink
    EXPECT_FALSE(node->isVisible());
    node->stopActionByTag(7);
    EXPECT_TRUE(node->isVisible());
}

// ---- call-backs and removal ----

TEST_F(ActionsTest, CallFuncNGetsTheTargetAndCallsRunOncePerRound) {
    std::vector<Node*> targets;
    node->runAction(Repeat::create(CallFuncN::create([&](Node* n) { targets.push_back(n); }), 2));
    // Two frames leave time for both rounds even if each took a frame of its own, and the exact
    // list rules out any further call.
    frame();
    frame();
    EXPECT_EQ(targets, (std::vector<Node*>{node, node}));
}

TEST_F(ActionsTest, RemoveSelfRemovesWithCleanupAndEndsTheSequence) {
    bool destroyed = false, later = false, timer = false;
    auto* mortal = engine_tests::MortalNode::create(&destroyed);
    scene->addChild(mortal);
    // Due 0.25 s after the removal, so it would fire during the later advance if the removal did
    // not clean up the node's timers.
    mortal->schedule([&](float) { timer = true; }, 0.75f, "timer");
    // The last step falls at the same moment as the removal, so only the removal itself can keep
    // it from running.
    mortal->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), CallFunc::create([&] { later = true; })));
    advance(0.5f);
    EXPECT_TRUE(destroyed) << "the action manager let go of it at the end of the frame";
    advance(1.0f);
    EXPECT_FALSE(later);
    EXPECT_FALSE(timer);
}

TEST_F(ActionsTest, CallFuncThatRemovesItsNodeStopsTheNodesOtherActions) {
    bool destroyed = false;
    int after = 0;
    auto* mortal = engine_tests::MortalNode::create(&destroyed);
    scene->addChild(mortal);
    frame();  // drained: only the parent and, once it has actions, the action manager hold it
    // Captures the plain pointer on purpose: a RefPtr held by the node's own action would keep the
    // node alive and spoil the check for its destruction.
    mortal->runAction(Sequence::create(CallFunc::create([mortal] { mortal->removeFromParent(); }),
                                       CallFunc::create([&] { ++after; })));
    mortal->runAction(CallFunc::create([&] { ++after; }));  // later in the same frame's list
    Node* other = Node::create();
    scene->addChild(other);
    // Started last, so it shows that the walk over the nodes goes on after one of them vanished in
    // the middle of it.
    other->runAction(rightBy100());
    frame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(after, 0);
    EXPECT_GT(other->getPositionX(), 0) << "other nodes' actions still step";
}

TEST_F(ActionsTest, CallFuncThatRemovesAnotherNodeStopsThatNodesActionsThisFrame) {
    bool moved = false;
    Node* victim = Node::create();
    scene->addChild(victim);
    // Started before the victim's action, so that the removal comes first in the frame and the
    // victim's own step is still ahead.
    node->runAction(CallFunc::create([victim] { victim->removeFromParent(); }));
    victim->runAction(CallFunc::create([&] { moved = true; }));
    frame();
    EXPECT_FALSE(moved);
}

TEST_F(ActionsTest, CallFuncThatReplacesTheSceneEndsTheOldScenesActionsNextFrame) {
    int after = 0;
    // Needs no RefPtr, because the very next frame hands it to the director.
    Scene* next = Scene::create();
    node->runAction(Sequence::create(CallFunc::create([next] { Director::getInstance()->replaceScene(next); }),
                                     DelayTime::create(0.5f), CallFunc::create([&] { ++after; })));
    frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene) << "the switch waits for the next frame";
    // Longer than the 0.5 s delay, so a sequence that survived the switch would have raised the
    // counter by now.
    advance(1.0f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, ActionsStartedByACallbackStepFromTheNextFrame) {
    Node* other = Node::create();
    scene->addChild(other);
    // The move covers 60 points in 1 s, so one frame is worth 1 point. The first frame must show
    // 0, as the new action may not step in the frame that started it, and the second must show 1.
    node->runAction(CallFunc::create([other] { other->runAction(MoveBy::create(1, Vec2{60, 0})); }));
    frame();
    EXPECT_FLOAT_EQ(other->getPositionX(), 0);
    frame();
    EXPECT_NEAR(other->getPositionX(), 1, 1e-4);
}

TEST_F(ActionsTest, PausedNodeKeepsItsActionsWithoutSteppingThem) {
    node->runAction(rightBy100());
    advance(0.25f);
    node->pause();
    // Longer than the 0.75 s that the move has left, so it would have finished had the pause let
    // time through.
    advance(2.0f);
    EXPECT_NEAR(node->getPositionX(), 25, 0.01);
    node->resume();
    // Exactly the remaining time: 25 points are done, and 0.75 s brings the other 75.
    advance(0.75f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionsTest, ActionsOfANodeOffScreenWaitUntilItEnters) {
    // Held by a RefPtr because it has no parent yet, and many frames pass before it gets one.
    RefPtr<Node> loose = Node::create();
    loose->runAction(rightBy100());
    advance(2.0f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose.get());
    // The full second is still needed after entering, so the 2 s spent off screen did not count
    // towards the move.
    advance(1.0f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 100);
}

}  // namespace
