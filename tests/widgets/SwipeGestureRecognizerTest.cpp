/*
 * Sends touches to swipe recognisers and checks which strokes count as swipes and what the target
 * is told. A stroke is a press, a move to the halfway point and a release through the director's
 * event dispatcher; a recognised one calls the target, which notes the gesture's values for the
 * test to compare. The recogniser also keeps a flag that a swipe was detected, set before the
 * target runs and cleared by the next press. The closing test uses that flag in a TableView, where
 * a row's tap handler asks it whether the touch was already used as a swipe.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Layer.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/TableView.hpp"
#include "support/EngineFixture.hpp"
#include "widgets/SwipeGesture.hpp"
#include "widgets/SwipeGestureRecognizer.hpp"

using namespace engine;
using namespace caucora;
using Phase = EventTouch::Phase;

namespace {

// The gesture's values are copied here during the callback, so no test has to hold the Gesture
// pointer after the callback returns.
struct Seen {
    int direction;
    Vec2 location;
    int cellIdx;
    bool detectedWhenCalled;
};

// A row of 600 x 400 at (20, 300) carrying a recogniser with mask right|left.
class SwipeGestureRecognizerTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = Scene::create();
        row_ = Layer::create();
        row_->setContentSize(Size(600, 400));
        // Size and place are set before the recogniser is attached, because it copies them once
        // and does not follow later changes. The row covers x 20..620 and y 300..700, the bounds
        // the strokes below are chosen against.
        row_->setPosition(20, 300);
        scene_->addChild(row_);
        recognizer_ = attach(row_);
        runScene(scene_);
    }

    SwipeGestureRecognizer* attach(Node* parent) {
        SwipeGestureRecognizer* recognizer = SwipeGestureRecognizer::create();
        recognizer->setDirection(SwipeGestureRecognizerDirectionRight | SwipeGestureRecognizerDirectionLeft);
        recognizer->setCellIdx(7);
        // The flag is read inside the callback to show that it is already set when the target is
        // called; reading it after the stroke could not tell the order.
        recognizer->setTarget([this, recognizer](Gesture* gesture) {
            auto* swipe = dynamic_cast<SwipeGesture*>(gesture);
            ASSERT_NE(swipe, nullptr);
            seen_.push_back({swipe->getDirection(), swipe->getLocation(), swipe->getCellIdx(),
                             recognizer->getIsSwipeDetected()});
        });
        // Z-order 1000 keeps the recogniser in front of the parent's other content, and 1006 is
        // its tag.
        parent->addChild(recognizer, 1000, 1006);
        return recognizer;
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    void press(Vec2 p, int id = 0) { dispatcher()->dispatchTouch(Phase::Began, id, p); }
    void release(Vec2 p, int id = 0) { dispatcher()->dispatchTouch(Phase::Ended, id, p); }
    void swipe(Vec2 from, Vec2 to, int id = 0) {
        press(from, id);
        dispatcher()->dispatchTouch(Phase::Moved, id, (from + to) / 2);
        release(to, id);
    }

    Scene* scene_ = nullptr;
    Layer* row_ = nullptr;
    SwipeGestureRecognizer* recognizer_ = nullptr;
    std::vector<Seen> seen_;
};

TEST_F(SwipeGestureRecognizerTest, AttachingTakesTheParentsGeometryOnce) {
    EXPECT_EQ(recognizer_->getContentSize(), Size(600, 400));
    EXPECT_EQ(recognizer_->getPosition(), Vec2(20, 300));
    EXPECT_EQ(recognizer_->getFrame(), Rect(20, 300, 600, 400));
    row_->setPosition(100, 100);
    EXPECT_EQ(recognizer_->getFrame(), Rect(20, 300, 600, 400));
    // Touches are still tested against the place the row had.
    EXPECT_TRUE(recognizer_->isPositionBetweenBounds(Vec2(25, 690)));
    EXPECT_FALSE(recognizer_->isPositionBetweenBounds(Vec2(650, 250)));
}

TEST_F(SwipeGestureRecognizerTest, DirectionsAsATable) {
    struct Case {
        const char* name;
        Vec2 from, to;
        int mask;
        int expected;  // 0: no swipe
    };
    const int rightLeft = SwipeGestureRecognizerDirectionRight | SwipeGestureRecognizerDirectionLeft;
    // A stroke needs at least 60 units along an axis, and both its ends must lie in the row. The
    // horizontal axis is judged first: 61 right with 200 up is a right swipe, and 70 right with 80
    // down is none when only down is wanted, because the sideways part has already settled the
    // direction. With 200 down and 10 left, neither axis gives a wanted swipe: the 10 is too short
    // and down is not in the mask.
    const Case cases[] = {
        {"exactly 60 left", {300, 400}, {240, 400}, rightLeft, SwipeGestureRecognizerDirectionLeft},
        {"59.9 left", {300, 400}, {240.1f, 400}, rightLeft, 0},
        {"61 right, 200 up", {100, 350}, {161, 550}, rightLeft, SwipeGestureRecognizerDirectionRight},
        {"200 down, 10 left", {300, 650}, {290, 450}, rightLeft, 0},
        {"70 right, 80 down, only down wanted", {100, 650}, {170, 570}, SwipeGestureRecognizerDirectionDown, 0},
        {"60 up", {300, 400}, {300, 460}, SwipeGestureRecognizerDirectionUp, SwipeGestureRecognizerDirectionUp},
        {"ends outside the row", {300, 400}, {300, 800}, SwipeGestureRecognizerDirectionUp, 0},
        {"begins outside the row", {300, 250}, {300, 400}, SwipeGestureRecognizerDirectionUp, 0},
    };
    for (const Case& c : cases) {
        seen_.clear();
        recognizer_->setDirection(c.mask);
        swipe(c.from, c.to);
        if (c.expected == 0) {
            EXPECT_TRUE(seen_.empty()) << c.name;
            // The flag may still be set from the case before, as it is after the first one, so
            // this also shows that a new press clears it even when no swipe follows.
            EXPECT_FALSE(recognizer_->getIsSwipeDetected()) << c.name;
            continue;
        }
        ASSERT_EQ(seen_.size(), 1u) << c.name;
        EXPECT_EQ(seen_[0].direction, c.expected) << c.name;
        EXPECT_EQ(seen_[0].location, c.from) << c.name << ": the start point, not the end";
        EXPECT_EQ(seen_[0].cellIdx, 7) << c.name;
        EXPECT_TRUE(seen_[0].detectedWhenCalled) << c.name;
        EXPECT_TRUE(recognizer_->getIsSwipeDetected()) << c.name;
    }
}

TEST_F(SwipeGestureRecognizerTest, ATouchAnywhereClearsTheDetectedFlag) {
    swipe({300, 400}, {200, 400});
    ASSERT_TRUE(recognizer_->getIsSwipeDetected());
    // The flag must not outlive its own touch, or a row swiped once would go on ignoring taps.
    press({5, 5});  // outside the row: declined, but the flag goes
    EXPECT_FALSE(recognizer_->getIsSwipeDetected());
    release({5, 5});
}

TEST_F(SwipeGestureRecognizerTest, ASecondFingerIsDeclinedAndTheFirstCanStillSwipe) {
    press({300, 400}, 0);
    // The second press arrives while the first finger is tracked, so it is declined and its
    // release reports nothing. The first finger's start point is kept: its release is still
    // measured from x 300, giving 100 to the left.
    press({350, 400}, 1);  // clears the tracking mark only
    release({350, 400}, 1);
    release({200, 400}, 0);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].direction, SwipeGestureRecognizerDirectionLeft);
}

TEST_F(SwipeGestureRecognizerTest, ACancelledTouchCostsTheNextTouch) {
    press({300, 400});
    dispatcher()->dispatchTouch(Phase::Cancelled, 0, {300, 400});
    // Both strokes are identical, so the different results come from the mark alone.
    swipe({300, 400}, {200, 400});  // only clears the mark left by the cancelled touch
    EXPECT_TRUE(seen_.empty());
    swipe({300, 400}, {200, 400});
    EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(SwipeGestureRecognizerTest, ASwipeStopsTheTouchOnlyWhenItCancelsTouchesInView) {
    // Below the row: sees the end of a touch unless the recogniser stops it.
    auto* below = Node::create();
    scene_->addChild(below, -1);
    int endsBelow = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // The listener has to claim the touch at its beginning, or it would not be told of the end
    // that the test counts.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [&endsBelow](Touch*, Event*) { ++endsBelow; };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

    swipe({300, 400}, {200, 400});
    EXPECT_EQ(endsBelow, 1);
    recognizer_->setCancelsTouchesInView(true);
    // The count below stays at 1 while the recogniser reports a second swipe, so the touch was
    // stopped after being recognised, not missed.
    swipe({300, 400}, {200, 400});
    EXPECT_EQ(endsBelow, 1);
    EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(SwipeGestureRecognizerTest, AMemberOperationListensWhenNoFunctionIsSet) {
    struct Owner {
        void didSwipe(Gesture* gesture) { directions.push_back(static_cast<SwipeGesture*>(gesture)->getDirection()); }
        std::vector<int> directions;
    };
    // The member form needs a Ref-free owner too: the recogniser only calls it.
    Owner owner;
    SwipeGestureRecognizer* other = SwipeGestureRecognizer::create();
    other->setDirection(SwipeGestureRecognizerDirectionRight);
    // The owner is passed by plain pointer and has to outlive the swipe made below.
    other->setTarget(&owner, &Owner::didSwipe);
    auto* row = Layer::create();
    row->setContentSize(Size(600, 100));
    // This row covers y 800..900, clear of the fixture's row that ends at 700, so only the new
    // recogniser answers the stroke.
    row->setPosition(20, 800);
    row->addChild(other);
    scene_->addChild(row);
    swipe({100, 850}, {400, 850});
    EXPECT_EQ(owner.directions, std::vector<int>{SwipeGestureRecognizerDirectionRight});
}

TEST_F(SwipeGestureRecognizerTest, ASwipeSlowerThanFiveMinutesIsNone) {
    struct SlowClock : SwipeGestureRecognizer {
        static SlowClock* create() { return createAutoreleased<SlowClock>(); }
        // Replacing the clock lets the test choose a stroke's duration without waiting.
        std::int64_t wallClockNanoseconds() const override { return now; }
        std::int64_t now = 0;
    };
    SlowClock* slow = SlowClock::create();
    slow->setDirection(SwipeGestureRecognizerDirectionLeft);
    int recognised = 0;
    slow->setTarget([&recognised](Gesture*) { ++recognised; });
    auto* row = Layer::create();
    row->setContentSize(Size(600, 100));
    row->setPosition(20, 800);
    row->addChild(slow);
    scene_->addChild(row);

    for (std::int64_t elapsed : {300'000'000'000LL, 300'000'000'001LL}) {
        // The clock goes back to 0 before the press, so the time between press and release is
        // exactly `elapsed`. The stroke itself is 100 to the left both times, long enough to
        // count, which leaves the duration to decide.
        slow->now = 0;
        press({400, 850});
        slow->now = elapsed;
        release({300, 850});
    }
    EXPECT_EQ(recognised, 1) << "exactly 300 s still counts, a nanosecond more does not";
}

// Rows of a table whose tap handler asks the row's recogniser, as list screens do.
struct SwipeRows : TableViewDataSource, TableViewDelegate {
    int numberOfCellsInTableView(TableView*) override { return 3; }
    Size tableCellSizeForIndex(TableView*, int) override { return Size(600, 100); }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) cell = TableViewCell::create();
        // Without this a reused cell would keep its earlier content layer, with a recogniser that
        // reports the old row's index.
        cell->removeAllChildren();
        auto* content = Layer::create();
        content->setContentSize(Size(600, 100));
        content->setTag(1004);
        SwipeGestureRecognizer* recognizer = SwipeGestureRecognizer::create();
        recognizer->setDirection(SwipeGestureRecognizerDirectionRight | SwipeGestureRecognizerDirectionLeft);
        recognizer->setCellIdx(idx);
        recognizer->setTarget([this](Gesture* gesture) { swipes.push_back(static_cast<SwipeGesture*>(gesture)->getCellIdx()); });
        content->addChild(recognizer, 1000, 1006);
        cell->addChild(content);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        // The lookup relies on the tags 1004 and 1006 given when the cell was built; changing them
        // there means changing them here, since the results are used unchecked.
        auto* recognizer = static_cast<SwipeGestureRecognizer*>(cell->getChildByTag(1004)->getChildByTag(1006));
        // The recogniser has to handle the end of the touch before the table reports the tap, so
        // that the flag is up to date when it is asked here.
        if (recognizer->getIsSwipeDetected()) return;
        taps.push_back(cell->getIdx());
    }
    std::vector<int> swipes;
    std::vector<int> taps;
};

TEST_F(SwipeGestureRecognizerTest, OnATableRowASwipeIsNotAlsoATap) {
    SwipeRows rows;
    TableView* table = TableView::create(&rows, Size(600, 300));
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(&rows);
    table->reloadData();
    table->setPosition(20, 100);
    scene_->addChild(table);

    // Row 0 fills y 300..400 of the screen, row 1 y 200..300.
    swipe({400, 250}, {300, 250});
    EXPECT_EQ(rows.swipes, std::vector<int>{1});
    EXPECT_TRUE(rows.taps.empty());
    // The same row is tapped right after its swipe: the new press clears the flag, so this touch
    // does count as a tap.
    tapAt({400, 250});
    EXPECT_EQ(rows.taps, std::vector<int>{1});
}

}  // namespace
