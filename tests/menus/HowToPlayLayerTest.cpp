/*
 * Swipes through the how-to-play pages by sending touches to the dispatcher, then checks the page
 * number, the indicator picture and the strip's position. A swipe changes page and indicator at
 * once, while the strip takes time to slide to -(page - 1) * width. Tests move the clock
 * themselves with advance, and until the slide has ended the layer counts as running and takes no
 * further swipe.
 */
#include <gtest/gtest.h>

#include "MenuScreenFixture.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "menus/HowToPlayLayer.hpp"

namespace {

using caucora::HowToPlayLayer;

class HowToPlayLayerTest : public testing_support::MenuScreenFixture {
protected:
    void SetUp() override {
        MenuScreenFixture::SetUp();
        // The base SetUp runs first because it loads the assets the layer is built from. The
        // strip's content width is that of one page, not of all four.
        layer = show(HowToPlayLayer::create());
        width = layer->getPageStrip()->getContentSize().width;
    }
    // A finger from x = 320 + from to x = 320 + to, without waiting.
    void swipeBy(float distance) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        // Both phases use touch id 3 so they belong to one finger. No move is sent, so the layer
        // has to judge by the two end points: -100 goes from x = 320 to 220.
        dispatcher->dispatchTouch(engine::EventTouch::Phase::Began, 3, {320, 400});
        dispatcher->dispatchTouch(engine::EventTouch::Phase::Ended, 3, {320 + distance, 400});
    }
    std::string indicator() const { return layer->getIndicator()->getResourceName(); }
    float stripX() const { return layer->getPageStrip()->getPositionX(); }

    HowToPlayLayer* layer = nullptr;
    float width = 0;
};

TEST_F(HowToPlayLayerTest, TheFourPagesLieSideBySideWithTheFirstOnScreen) {
    EXPECT_EQ(layer->getCurrentPage(), 1);
    EXPECT_EQ(indicator(), "tile1.png");
    for (int page = 1; page <= 4; ++page) {
        engine::Node* picture = layer->getPageStrip()->getChildByTag(page);
        ASSERT_NE(picture, nullptr) << page;
        // Page 1 ends at one width and page 4 at four, which leaves just page 1 in view while the
        // strip is at 0.
        EXPECT_FLOAT_EQ(picture->getBoundingBox().getMaxX(), page * width);
    }
}

TEST_F(HowToPlayLayerTest, SwipesTurnPagesFromFiftyPointsOnAndNeverPastTheEnds) {
    struct Step {
        float distance;  // finger travel along x (negative: to the left)
        int page;        // the page after it
    };
    const Step steps[] = {
        {50, 1},     // right on page 1: nothing before it
        {-50, 1},    // exactly 50 to the left: not enough
        {-50.5f, 2}, // more than 50 to the left: next page
        {50, 1},     // exactly 50 to the right: back
        {-200, 2}, {-200, 3}, {-200, 4},
        {-200, 4},   // nothing after page 4
        {49, 4},
    };
    for (const Step& step : steps) {
        swipeBy(step.distance);
        EXPECT_EQ(layer->getCurrentPage(), step.page) << step.distance;
        EXPECT_EQ(indicator(), "tile" + std::to_string(step.page) + ".png");
        // 0.6 seconds outlasts the slide, so the next step is not ignored. On page 4 the strip
        // then rests at -3 * width.
        advance(0.6f);
        EXPECT_FALSE(layer->isRunning());
        EXPECT_NEAR(stripX(), -(step.page - 1) * width, 0.01f);
    }
}

TEST_F(HowToPlayLayerTest, ASwipeDuringAPageChangeIsIgnoredButTheIndicatorFollowsThePage) {
    swipeBy(-100);
    EXPECT_TRUE(layer->isRunning());
    advance(0.25f);
    swipeBy(-100);
    EXPECT_EQ(layer->getCurrentPage(), 2);
    EXPECT_EQ(indicator(), "tile2.png");
    // 0.55 seconds have now passed. The second swipe was dropped, not queued: the strip stops at
    // page 2, and a new swipe is needed for page 3.
    advance(0.3f);
    EXPECT_FALSE(layer->isRunning());
    EXPECT_NEAR(stripX(), -width, 0.01f);
    swipeBy(-100);
    EXPECT_EQ(layer->getCurrentPage(), 3);
}

}  // namespace
