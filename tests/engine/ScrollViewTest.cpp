/*
 * Drives a vertical scroll view with dispatched touches and stepped frames, then reads back its
 * offset and flags. Each test starts with the view in a running scene, at the top of its
 * container, with a delegate that counts scroll reports. A press claims the view, moves beyond a
 * threshold shift the content, and a release either leaves it where it is or starts a bounce that
 * later frames carry out. Programmed moves also advance by frames and give way to a touch or a
 * newer move.
 */
#include <gtest/gtest.h>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using Phase = EventTouch::Phase;

namespace {

// Reads the offset from inside the callback, so last shows that the view had already moved when it
// reported.
struct CountingDelegate : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* view) override {
        ++calls;
        last = view->getContentOffset();
    }
    int calls = 0;
    Vec2 last;
};

// A 300 x 300 vertical view at (100, 200) onto a 300 x 900 container, at its top.
class ScrollViewTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = Scene::create();
        view_ = ScrollView::create(Size(300, 300));
        view_->setPosition(100, 200);
        view_->setDirection(ScrollView::Direction::VERTICAL);
        view_->setContainerSize(Size(300, 900));
        view_->setContentOffset(top());
        view_->setDelegate(&delegate_);
        scene_->addChild(view_);
        runScene(scene_);
        // Zeroed last, so that whatever setting up reported does not count in a test.
        delegate_.calls = 0;
    }

    // The offset that shows the container's top is view height less container height, 300 - 900 =
    // -600; at 0 its other end shows.
    static Vec2 top() { return Vec2(0, -600); }
    static Vec2 inside() { return Vec2(250, 350); }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    void press(Vec2 p) { dispatcher()->dispatchTouch(Phase::Began, 0, p); }
    void move(Vec2 p) { dispatcher()->dispatchTouch(Phase::Moved, 0, p); }
    void release(Vec2 p) { dispatcher()->dispatchTouch(Phase::Ended, 0, p); }
    // Leaves the finger down, so a test can go on moving or release it. `by` is measured from the
    // press.
    void drag(Vec2 from, Vec2 by) {
        press(from);
        move(from + by);
    }

    Scene* scene_ = nullptr;
    ScrollView* view_ = nullptr;
    CountingDelegate delegate_;
};

TEST_F(ScrollViewTest, OffsetBoundsKeepTheContainerOverTheView) {
    EXPECT_EQ(view_->minContainerOffset(), Vec2(0, -600));
    EXPECT_EQ(view_->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view_->clampOffset(Vec2(-5, -700)), Vec2(0, -600));
    EXPECT_EQ(view_->clampOffset(Vec2(5, 20)), Vec2(0, 0));

    // A container smaller than the view cannot move at all.
    view_->setContainerSize(Size(300, 100));
    EXPECT_EQ(view_->minContainerOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TheContentFollowsTheFingerOnceItPassesTheThreshold) {
    // Half a unit short of the threshold: the touch is claimed but the content must hold still.
    drag(inside(), Vec2(0, -(ScrollView::kScrollThreshold - 0.5f)));
    EXPECT_TRUE(view_->isDragging());
    EXPECT_FALSE(view_->isTouchMoved());
    EXPECT_EQ(view_->getContentOffset(), top());
    EXPECT_EQ(delegate_.calls, 0);

    // Past the threshold the whole distance counts; sideways movement is ignored.
    move(inside() + Vec2(40, 100));
    EXPECT_TRUE(view_->isTouchMoved());
    // Measured from the press, y 350 to 450, and not from the last move: -600 + 100 = -500.
    EXPECT_EQ(view_->getContentOffset(), top() + Vec2(0, 100));
    EXPECT_EQ(delegate_.calls, 1);
    EXPECT_EQ(delegate_.last, top() + Vec2(0, 100));

    release(inside() + Vec2(40, 100));
    EXPECT_FALSE(view_->isDragging());
    advance(1.0f);
    EXPECT_EQ(view_->getContentOffset(), top() + Vec2(0, 100)) << "in bounds: no inertia, no bounce";
}

TEST_F(ScrollViewTest, PulledPastAnEndItBouncesBackAfterRelease) {
    drag(inside(), Vec2(0, -180));
    // With bounce on, a drag may pass the bound one for one: -600 - 180 = -780.
    EXPECT_EQ(view_->getContentOffset(), top() - Vec2(0, 180));
    EXPECT_FLOAT_EQ(view_->minContainerOffset().y - view_->getContentOffset().y, 180.0f);

    release(inside() + Vec2(0, -180));
    EXPECT_TRUE(view_->isAnimatingOffset());
    frame();
    EXPECT_GT(view_->getContentOffset().y, top().y - 180);
    EXPECT_LT(view_->getContentOffset().y, top().y);
    advance(ScrollView::kBounceDuration);
    EXPECT_EQ(view_->getContentOffset(), top());
    EXPECT_FALSE(view_->isAnimatingOffset());
    EXPECT_GE(delegate_.calls, 3) << "the drag and every frame of the bounce are reported";
}

TEST_F(ScrollViewTest, WithoutBounceADragStopsAtTheEnds) {
    view_->setBounceable(false);
    drag(inside(), Vec2(0, -180));
    EXPECT_EQ(view_->getContentOffset(), top());
    // The same touch goes on; -600 + 2000 is cut to the upper bound, 0.
    move(inside() + Vec2(0, 2000));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AnimatedMovesAreLinearAndALaterOneReplacesAnEarlierOne) {
    view_->setContentOffsetInDuration(Vec2(0, -300), 0.5f);
    advance(0.25f);
    // Half the time covers half the 300 units: -600 + 150 = -450. At 600 units a second, a timing
    // error of 1/60 s would already be 10 units off.
    EXPECT_NEAR(view_->getContentOffset().y, -450, 0.5);
    view_->setContentOffsetInDuration(Vec2(0, -900), 0.5f);  // out of bounds: ends there all the same
    advance(0.5f);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -900));
    advance(1.0f);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -900));

    // A touch stops a move in progress where it is.
    view_->setContentOffsetInDuration(Vec2(0, -100), 1.0f);
    advance(0.5f);
    // Read back instead of computed, so the check below depends only on the press having stopped
    // the move.
    const Vec2 halfway = view_->getContentOffset();
    press(inside());
    advance(1.0f);
    EXPECT_EQ(view_->getContentOffset(), halfway);
}

TEST_F(ScrollViewTest, AMoveAskedForFromTheDelegateDuringAnotherMoveWins) {
    struct Redirecting : ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView* view) override {
            if (redirected) return;
            // Set before the new move is requested, so reports caused by that move cannot request
            // it again.
            redirected = true;
            view->setContentOffsetInDuration(Vec2(0, -50), 0.2f);
        }
        bool redirected = false;
    } redirecting;
    view_->setDelegate(&redirecting);
    view_->setContentOffsetInDuration(Vec2(0, -300), 0.5f);
    // Long enough for both moves: had the first one carried on, the view would end at -300.
    advance(1.0f);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -50));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrOnAHiddenViewAreNotClaimed) {
    // The view covers x 100 to 400 and y 200 to 500, so x 50 misses it on the left.
    press(Vec2(50, 350));
    EXPECT_FALSE(view_->isDragging());
    release(Vec2(50, 350));

    // Only the parent is hidden: a hidden ancestor is enough to keep the view from claiming a
    // touch.
    scene_->setVisible(false);
    press(inside());
    EXPECT_FALSE(view_->isDragging());
    release(inside());

    scene_->setVisible(true);
    press(Vec2(100, 200));  // the corner counts
    EXPECT_TRUE(view_->isDragging());
}

TEST_F(ScrollViewTest, LeavingTheScreenMidDragEndsTheDrag) {
    drag(inside(), Vec2(0, -50));
    // Removal gives up the scene's reference, so this one keeps the view alive for the check that
    // follows.
    const RefPtr<ScrollView> kept(view_);
    view_->removeFromParentAndCleanup(false);
    EXPECT_FALSE(view_->isDragging());
}

}  // namespace
