// Touch delivery (priority, claiming, swallowing, listeners of nodes off screen or paused,
// changes made from inside callbacks) and app-wide custom events.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Scene.hpp"
#include "support/EngineFixture.hpp"
#include "TestNodes.hpp"

using namespace engine;
using engine_tests::Journal;

namespace {

// Listeners made here write to one journal, so a test can compare the whole sequence of calls
// across listeners with a single expected list.
class EventDispatcherTest : public testing_support::EngineFixture {
public:  // the change tables below reach in
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        runScene(scene);
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A listener that notes "<name>.began" / ".moved" / ".ended" and claims when told to.
    EventListenerTouchOneByOne* listener(const std::string& name, bool claims = false, bool swallows = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The return value decides what follows: true claims the touch and brings its later phases
        // to this listener, false leaves it with "began" alone.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            journal.push_back(name + ".began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + ".ended"); };
        // The map holds plain pointers and does not keep a listener alive; an entry must not be
        // used once its listener has been removed and released. Reusing a name overwrites the
        // earlier entry.
        listeners[name] = l;
        return l;
    }

    // A 100 × 100 node at the origin (all of them overlap) under `parent`, with a listener.
    Node* touchable(const std::string& name, Node* parent, int z = 0, bool claims = false, bool swallows = false) {
        Node* node = Node::create();
        node->setName(name);
        node->setContentSize(Size{100, 100});
        parent->addChild(node, z);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener(name, claims, swallows), node);
        return node;
    }

    // The sign of the priority places the listener relative to the nodes: negative ones hear a
    // touch before any node, positive ones after, and lower numbers come first within each group.
    void fixed(const std::string& name, int priority, bool claims = false, bool swallows = false) {
        dispatcher()->addEventListenerWithFixedPriority(listener(name, claims, swallows), priority);
    }

    Scene* scene = nullptr;
    Journal journal;
    std::map<std::string, EventListenerTouchOneByOne*> listeners;  // by name, as made
};

TEST_F(EventDispatcherTest, TouchGoesToFixedBelowZeroThenTopDrawnNodesThenFixedAboveZero) {
    fixed("+7", 7);
    fixed("-1", -1);
    // Registration order is mixed on purpose, since the tree decides. B has the highest z. E and A
    // share z 0 and E came later, so E goes before A's whole subtree, in which C (z 0) lies over
    // its parent and D (z -1) under it.
    Node* a = touchable("A", scene);
    touchable("B", scene, 1);
    touchable("C", a);      // over A
    touchable("D", a, -1);  // under A
    touchable("E", scene);  // same z as A, arrived later: over A's subtree
    fixed("+1", 1);
    fixed("-5", -5);
    tapAt(Vec2{50, 50});
    // Nobody claims the touch, so it passes through all nine listeners and no "ended" follows.
    EXPECT_EQ(journal, (Journal{"-5.began", "-1.began", "B.began", "E.began", "C.began", "A.began", "D.began",
                                "+1.began", "+7.began"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesNotRunningOrPausedOrDisabledAreSkipped) {
    // Never added to a scene, so the node is not running although its listener is registered.
    RefPtr<Node> loose = Node::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(listener("loose"), loose.get());
    Node* paused = touchable("paused", scene);
    paused->pause();
    Node* moved = touchable("moved", scene);
    auto* off = listener("disabled");
    off->setEnabled(false);
    // The host node gets two listeners: its own from touchable, and the disabled one. That
    // "host.began" still appears shows that disabling works on the listener and not on its node.
    dispatcher()->addEventListenerWithSceneGraphPriority(off, touchable("host", scene));
    // Holds the node while it has no parent. Removal without cleanup leaves its listener
    // registered, so it answers again below without being added a second time.
    RefPtr<Node> keep = moved;
    moved->removeFromParentAndCleanup(false);
    tapAt(Vec2{50, 50});
    EXPECT_EQ(journal, (Journal{"host.began"}));

    journal.clear();
    scene->addChild(loose.get());
    scene->addChild(moved);
    paused->resume();
    tapAt(Vec2{50, 50});
    // Equal z puts the latest arrival on top: moved was added back last, loose just before it, and
    // host and paused have been there from the start.
    EXPECT_EQ(journal, (Journal{"moved.began", "loose.began", "host.began", "paused.began"}));
}

// Listeners in touch order: L0 (fixed -1), L1 (top node), L2 (lower node), L3 (fixed +1).
struct ClaimCase {
    const char* name;
    // Index i belongs to listener Li, here and in swallows.
    std::vector<bool> claims;
    std::vector<bool> swallows;
    Journal expected;
};
// gtest finds this by argument-dependent lookup and prints the case name in its messages instead
// of the bytes of the struct.
void PrintTo(const ClaimCase& c, std::ostream* out) { *out << c.name; }

class ClaimTest : public EventDispatcherTest, public testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, OnlyClaimersHearTheRestAndSwallowingHidesTheTouchBelow) {
    const ClaimCase& c = GetParam();
    fixed("L0", -1, c.claims[0], c.swallows[0]);
    // L2 is registered before L1, so the expected order can come only from z and not from the
    // order of registration.
    touchable("L2", scene, 0, c.claims[2], c.swallows[2]);
    touchable("L1", scene, 1, c.claims[1], c.swallows[1]);
    fixed("L3", 1, c.claims[3], c.swallows[3]);
    auto* d = dispatcher();
    d->dispatchTouch(EventTouch::Phase::Began, 3, Vec2{10, 10});
    // A claimed touch stays with its claimers wherever it moves; the position does not decide who
    // hears it.
    d->dispatchTouch(EventTouch::Phase::Moved, 3, Vec2{500, 500});  // far outside every node
    d->dispatchTouch(EventTouch::Phase::Ended, 3, Vec2{500, 500});
    // The first Ended finished the touch, so this one must add nothing to the journal.
    d->dispatchTouch(EventTouch::Phase::Ended, 3, Vec2{500, 500});  // no longer tracked
    EXPECT_EQ(journal, c.expected);
}

// Swallowing counts only together with a claim. In twoClaimLowerSwallows, L0 claims without
// swallowing and the touch goes on, L1 declines, and L2 claims and swallows, so L3 hears nothing;
// moved and ended then reach L0 and L2 in touch order. The last argument builds the test names,
// which gtest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimTest,
    testing::Values(
        ClaimCase{"nobodyClaims", {false, false, false, false}, {true, true, true, true},
                  {"L0.began", "L1.began", "L2.began", "L3.began"}},
        ClaimCase{"topNodeSwallows", {false, true, false, false}, {false, true, false, false},
                  {"L0.began", "L1.began", "L1.moved", "L1.ended"}},
        ClaimCase{"topNodeClaimsWithoutSwallowing", {false, true, false, false}, {false, false, false, false},
                  {"L0.began", "L1.began", "L2.began", "L3.began", "L1.moved", "L1.ended"}},
        ClaimCase{"twoClaimLowerSwallows", {true, false, true, false}, {false, false, true, false},
                  {"L0.began", "L1.began", "L2.began", "L0.moved", "L2.moved", "L0.ended", "L2.ended"}},
        ClaimCase{"swallowingWithoutClaimingHidesNothing", {false, false, false, true}, {true, true, true, false},
                  {"L0.began", "L1.began", "L2.began", "L3.began", "L3.moved", "L3.ended"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventDispatcherTest, TouchesAreHitTestedInWorldCoordinates) {
    Node* parent = Node::create();
    parent->setPosition(200, 200);
    parent->setScale(2);
    scene->addChild(parent);
    Node* target = Node::create();
    target->setContentSize(Size{50, 50});
    target->setPosition(10, 10);
    parent->addChild(target);
    auto* l = EventListenerTouchOneByOne::create();
    std::vector<Vec2> hits;
    l->onTouchBegan = [&](Touch* touch, Event* event) {
        Node* node = event->getCurrentTarget();
        // Undoes the parent's offset and scale and then the target's own position: 215 becomes
        // (215 - 200) / 2 - 10 = -2.5, which is outside, and 319 becomes 49.5, just inside the 50
        // wide box.
        const Vec2 local = node->convertToNodeSpace(touch->getLocation());
        const Size size = node->getContentSize();
        // The listener does the hit test itself, and declining here leaves the touch unclaimed.
        if (!Rect{0, 0, size.width, size.height}.containsPoint(local)) return false;
        hits.push_back(local);
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, target);
    tapAt(Vec2{215, 215});  // left of the target: it starts at 200 + 2 × 10
    tapNode(target);
    tapAt(Vec2{319, 319});
    // An assertion that stops the test, because the lines below index the vector.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], (Vec2{25, 25}));
    EXPECT_EQ(hits[1], (Vec2{49.5f, 49.5f}));
}

// ---- changes from inside touch callbacks ----

// Three claiming listeners in touch order: on nodes "top", "middle" and "bottom". The top
// one's "began" makes a change first.
struct TouchChangeCase {
    const char* name;
    // Takes the base fixture because TouchChangeTest is declared further down and itself needs
    // this struct as its parameter type.
    std::function<void(EventDispatcherTest&)> change;
    Journal expected;
};
void PrintTo(const TouchChangeCase& c, std::ostream* out) { *out << c.name; }

class TouchChangeTest : public EventDispatcherTest, public testing::WithParamInterface<TouchChangeCase> {
public:
    // Set in the test body before the first tap, so that a change can reach the nodes; they are
    // null until then.
    Node* top = nullptr;
    Node* middle = nullptr;
};

TEST_P(TouchChangeTest, DispatchStaysValidAndRemovedListenersAreNotCalled) {
    touchable("bottom", scene, 0, true);
    middle = touchable("middle", scene, 1, true);
    top = touchable("top", scene, 2, true);
    // Replaces the callback that touchable installed. The flag is captured by value, hence
    // mutable, and lets the change happen on the first tap alone; a top listener that survives
    // would otherwise repeat it on the second.
    listeners["top"]->onTouchBegan = [this, changed = false](Touch*, Event*) mutable {
        journal.push_back("top.began");
        if (!std::exchange(changed, true)) GetParam().change(*this);
        return true;
    };
    tapAt(Vec2{50, 50});
    EXPECT_EQ(journal, GetParam().expected);
    frame();  // drains what was removed
    journal.clear();
    fixed("after", 5);
    tapAt(Vec2{50, 50});  // and the dispatcher still works
    // Which of the three older listeners are still there differs from case to case, so just the
    // new one is looked for. They claim without swallowing, so the touch gets through to priority
    // 5.
    EXPECT_THAT(journal, testing::Contains("after.began"));
}

TouchChangeCase change(const char* name, void (*what)(TouchChangeTest&), Journal expected) {
    // The downcast holds because these cases are run by TouchChangeTest alone. A plain function
    // pointer is enough, as the lambdas passed in capture nothing.
    return {name, [what](EventDispatcherTest& t) { what(static_cast<TouchChangeTest&>(t)); }, std::move(expected)};
}

// A removal takes effect within the touch being delivered. Top still returns true after removing
// its own listener or node, yet gets no "ended"; a middle listener removed before its turn does
// not even get "began". Bottom, untouched, hears both phases.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchChangeTest,
    testing::Values(
        change("removeOwnListener", [](TouchChangeTest& t) { t.dispatcher()->removeEventListener(t.listeners["top"]); },
               {"top.began", "middle.began", "bottom.began", "middle.ended", "bottom.ended"}),
        change("removeALaterListener",
               [](TouchChangeTest& t) { t.dispatcher()->removeEventListener(t.listeners["middle"]); },
               {"top.began", "bottom.began", "top.ended", "bottom.ended"}),
        change("removeOwnNode", [](TouchChangeTest& t) { t.top->removeFromParent(); },
               {"top.began", "middle.began", "bottom.began", "middle.ended", "bottom.ended"}),
        change("removeALaterNode", [](TouchChangeTest& t) { t.middle->removeFromParent(); },
               {"top.began", "bottom.began", "top.ended", "bottom.ended"}),
        change("removeTheWholeScenesListeners", [](TouchChangeTest& t) { t.dispatcher()->removeAllEventListeners(); },
               {"top.began"}),
        // Added listeners take part from the next touch on.
        change("addAListener",
               [](TouchChangeTest& t) {
                   t.dispatcher()->addEventListenerWithFixedPriority(t.listener("late", true), -1);
               },
               {"top.began", "middle.began", "bottom.began", "top.ended", "middle.ended", "bottom.ended"}),
        // The switch waits for the next frame; until then the old scene still answers.
        change("replaceScene", [](TouchChangeTest&) { Director::getInstance()->replaceScene(Scene::create()); },
               {"top.began", "middle.began", "bottom.began", "top.ended", "middle.ended", "bottom.ended"})),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventDispatcherTest, ListenersOfAReplacedSceneAreGoneAfterTheSwitch) {
    touchable("old", scene, 0, true);
    Scene* next = Scene::create();
    // Registered while its scene is not yet running, so this listener starts to answer once the
    // frame below has made the switch.
    touchable("new", next, 0, true);
    Director::getInstance()->replaceScene(next);
    frame();
    tapAt(Vec2{50, 50});
    EXPECT_EQ(journal, (Journal{"new.began", "new.ended"}));
    // The old node's listener was removed with its scene, not merely skipped, so one listener
    // remains.
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, ClaimedTouchIsCancelledNotEndedWhenTheWindowCancelsIt) {
    touchable("n", scene, 0, true);
    // The helper installs no cancel callback, so it is added here. The "ended" one stays in place
    // and would show in the journal if a cancel were delivered as an end.
    listeners["n"]->onTouchCancelled = [this](Touch*, Event*) { journal.push_back("n.cancelled"); };
    dispatcher()->dispatchTouch(EventTouch::Phase::Began, 1, Vec2{5, 5});
    dispatcher()->dispatchTouch(EventTouch::Phase::Cancelled, 1, Vec2{5, 5});
    EXPECT_EQ(journal, (Journal{"n.began", "n.cancelled"}));
}

// ---- custom events ----

TEST_F(EventDispatcherTest, CustomEventsReachEveryListenerOfTheNameInOrderWithTheirData) {
    std::vector<std::string> heard;
    int payload = 42;
    auto* d = dispatcher();
    d->addCustomEventListener("NETWORK_STATUS", [&](EventCustom* e) {
        // The payload travels as an untyped pointer, so sender and listener must agree on its
        // type. Delivery happens inside dispatchCustomEvent, which is why the address of a local
        // will do.
        heard.push_back("first " + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    d->addCustomEventListener("OTHER", [&](EventCustom*) { heard.push_back("other"); });
    d->addCustomEventListener("NETWORK_STATUS", [&](EventCustom* e) { heard.push_back("second " + e->getEventName()); });
    d->dispatchCustomEvent("NETWORK_STATUS", &payload);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 42", "second NETWORK_STATUS"}));
    heard.clear();
    // Drops both listeners of this name at once and leaves those of other names alone.
    d->removeCustomEventListeners("NETWORK_STATUS");
    d->dispatchCustomEvent("NETWORK_STATUS");
    d->dispatchCustomEvent("OTHER");
    EXPECT_EQ(heard, (std::vector<std::string>{"other"}));
}

TEST_F(EventDispatcherTest, CustomListenersChangedFromACallbackTakeEffectAtOnce) {
    std::vector<std::string> heard;
    auto* d = dispatcher();
    EventListenerCustom* self = nullptr;
    EventListenerCustom* later = nullptr;
    // The callback captures self and later by reference and reads them when it runs, after both
    // have been assigned; capturing by value would freeze them at null.
    self = d->addCustomEventListener("E", [&](EventCustom*) {
        heard.push_back("self");
        d->removeEventListener(self);
        d->removeEventListener(later);
        d->addCustomEventListener("E", [&](EventCustom*) { heard.push_back("added"); });
    });
    d->addCustomEventListener("E", [&](EventCustom*) { heard.push_back("kept"); });
    later = d->addCustomEventListener("E", [&](EventCustom*) { heard.push_back("later"); });
    d->dispatchCustomEvent("E");
    // Removals count at once, so "later" is silent in the very dispatch that removed it. The
    // listener added meanwhile waits: it is first heard in the second dispatch, behind "kept".
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "kept"}));
    heard.clear();
    d->dispatchCustomEvent("E");
    EXPECT_EQ(heard, (std::vector<std::string>{"kept", "added"}));
}

TEST_F(EventDispatcherTest, CustomEventPropagationCanBeStopped) {
    std::vector<std::string> heard;
    auto* d = dispatcher();
    d->addCustomEventListener("E", [&](EventCustom* e) {
        heard.push_back("first");
        // Listeners of one name run in the order they were added, so stopping in the first keeps
        // the event from the second.
        e->stopPropagation();
    });
    d->addCustomEventListener("E", [&](EventCustom*) { heard.push_back("second"); });
    d->dispatchCustomEvent("E");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

}  // namespace
