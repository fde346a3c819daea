// The category wheel: where it starts, one spin per turn, the draw, the clicks, the resting
// angle read as a category, and the wait before the question screen.
#include <array>
#include <random>

#include "engine/Random.hpp"
#include "game/MapFixture.hpp"
#include "game/SpinnerWheel.hpp"

namespace map_test {
namespace {

namespace spinner = caucora::spinner;

// Most cases load the same two-state game, enter the map and work on the wheel found there.
// Pressing the button covers the whole path from draw to question screen, while setting the
// rotation by hand covers the angle reading alone.
class SpinnerTest : public MapFixture {
protected:
    // SC, listed with 2, is the state in progress that lets the wheel turn. The case that lists NH
    // with 3 instead finds that a press starts nothing.
    MapLayer* enterContestedMap() {
        loadGame(1, {{"IA", 1, 1}, {"SC", 2, 0}});
        return enterMap();
    }
    static engine::Node* wheel(const MapLayer* layer) { return spinnerPart(layer, MapLayer::kTagSpinnerWheel); }
};

TEST_F(SpinnerTest, WheelShowsTheLastCategoryPlayed) {
    // The expected angle is (stored - 1) * 72: 5 gives 288, 2 gives 72 and 0 gives -72. A missing
    // key counts as category 1 and gives 0, so missing and stored 0 are different cases.
    const struct {
        std::optional<int> stored;
        float rotation;
    } cases[] = {{std::nullopt, 0.0f}, {5, 288.0f}, {2, 72.0f}, {0, -72.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        if (c.stored) {
            engine::UserDefault::getInstance()->setIntegerForKey("KEY_CategorySelected", *c.stored);
        } else {
            engine::UserDefault::getInstance()->deleteValueForKey("KEY_CategorySelected");
        }
        MapLayer* layer = enterContestedMap();
        ASSERT_NE(wheel(layer), nullptr);
        EXPECT_FLOAT_EQ(wheel(layer)->getRotation(), c.rotation);
    }
}

TEST_F(SpinnerTest, WheelAndButtonSitUnderTheMap) {
    MapLayer* layer = enterContestedMap();
    engine::Node* back = layer->getBackground()->getChildByTag(MapLayer::kTagSpinnerBack);
    ASSERT_NE(back, nullptr);
    const engine::Rect frame = mapFrame(layer)->getBoundingBox();
    EXPECT_FLOAT_EQ(back->getPositionX(), frame.getMidX());
    // The top edge of the wheel's backing touches the bottom edge of the map frame, with no gap or
    // overlap.
    EXPECT_FLOAT_EQ(back->getBoundingBox().getMaxY(), frame.getMinY());
    engine::Node* holder = spinnerPart(layer, MapLayer::kTagPointerHolder);
    ASSERT_NE(holder, nullptr);
    // The pointer holder is fully transparent at first, yet the button must still display at full
    // opacity.
    EXPECT_EQ(holder->getOpacity(), 0);
    EXPECT_EQ(spinButton(layer)->getDisplayedOpacity(), 255);
}

TEST_F(SpinnerTest, TwoQuickPressesStartOneSpinAndBothClick) {
    MapLayer* layer = enterContestedMap();
    // Seeding comes after the map is entered, so numbers drawn while entering cannot shift the one
    // the spin gets.
    engine::seedSharedRandom(99u);
    tapNode(spinButton(layer));
    frame();
    tapNode(spinButton(layer));
    frame();
    // The second press still plays the button sound, but adds no second action to the wheel.
    EXPECT_EQ(effectCount("Buttons_Music.mp3"), 2u);
    EXPECT_TRUE(layer->isSpinStarted());
    EXPECT_EQ(wheel(layer)->getNumberOfRunningActions(), 1u);

    // The one draw came from the shared generator through the standard distribution.
    std::mt19937 expected(99u);
    const int steps = std::uniform_int_distribution<int>(0, 4)(expected);
    advance(3.1f);
    EXPECT_FLOAT_EQ(wheel(layer)->getRotation(), spinner::spinDegrees(steps));
    // Steps 0 to 3 give categories 2 to 5, and step 4 wraps round to category 1.
    EXPECT_EQ(layer->getCategoryNumber(), steps == 4 ? 1 : steps + 2);
}

TEST_F(SpinnerTest, PointerClicksWhileTheWheelTurnsAndStopsWithIt) {
    MapLayer* layer = enterContestedMap();
    tapNode(spinButton(layer));
    advance(1.0f);
    const std::size_t early = effectCount("tick.mp3");
    EXPECT_GT(early, 5u);
    // By now 3.2 seconds have passed since the press, which is longer than the spin. The pointer
    // must be upright again, and one more second must add no click.
    advance(2.2f);
    const std::size_t atRest = effectCount("tick.mp3");
    EXPECT_GT(atRest, early);
    EXPECT_FLOAT_EQ(spinnerPart(layer, MapLayer::kTagPointerHolder)->getRotation(), 0.0f);
    advance(1.0f);
    EXPECT_EQ(effectCount("tick.mp3"), atRest);
}

TEST_F(SpinnerTest, RestingAngleGivesTheCategoryAndTheQuestionFollowsTwoSecondsLater) {
    const struct {
        float rotation;
        int category;
        // Whole turns drop out: 1872 is 5 * 360 + 72, category 2; 2160 is 6 * 360 + 0, category 1;
        // 2088 is 5 * 360 + 288, category 5.
        const char* name;
    } cases[] = {{1872.0f, 2, "Geography"}, {2160.0f, 1, "Foreign Policy"}, {2088.0f, 5, "US History"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapLayer* layer = enterContestedMap();
        wheel(layer)->setRotation(c.rotation);
        // Calling the end-of-spin handler directly tests the reading of the angle without
        // depending on a draw.
        layer->stopActionOnSpin(nullptr);
        EXPECT_EQ(layer->getCategoryNumber(), c.category);
        EXPECT_EQ(layer->getCategoryName(), c.name);
        EXPECT_NEAR(advanceUntilNextScene(3.0f), 2.0f, 0.02f);
        auto* question = nextScene<caucora::CMGameScene>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getParameters().at(params::kCategoryName).asString(), c.name);
        EXPECT_EQ(question->getParameters().at(params::kQuestionCategory).asString(), std::to_string(c.category));
        EXPECT_EQ(storedCategory(), c.category);
    }
}

TEST_F(SpinnerTest, BackDoesNothingFromThePressUntilTheQuestionOpens) {
    MapLayer* layer = enterContestedMap();
    tapNode(spinButton(layer));
    // The taps fall 0, 1, 3.5 and 4.9 seconds after the press: while the wheel turns, while it
    // rests, and just before the question opens at about 5 seconds.
    for (float wait : {0.0f, 1.0f, 2.5f, 1.4f}) {
        advanceUntilNextScene(wait);
        tapNode(button(layer, MapLayer::kTagBackButton));
        tapNode(button(layer, MapLayer::kTagReportButton));
        EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    }
    EXPECT_EQ(host().count("launchMailAppOnDevice"), 0u);
    advanceUntilNextScene(0.6f);
    EXPECT_NE(nextScene<caucora::CMGameScene>(), nullptr);
}

TEST_F(SpinnerTest, WithoutAStateInProgressTheWheelDoesNotTurnAndBackStillWorks) {
    loadGame(1, {{"IA", 1, 1}, {"NH", 3, 0}});
    MapLayer* layer = enterMap();
    tapNode(spinButton(layer));
    // Six seconds outlast a spin and the two-second wait together, so a late question screen would
    // show here.
    advance(6.0f);
    EXPECT_FALSE(layer->isSpinStarted());
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    tapNode(button(layer, MapLayer::kTagBackButton));
    EXPECT_NE(nextScene<caucora::MenuScene>(), nullptr);
}

TEST(SpinnerWheelTest, AnglesMapToCategoriesAndClickWindows) {
    // Each sector is 72 degrees wide and includes its upper edge: 36 is still category 1 and 37 is
    // already 2. Category 1 spans the zero point, from 325 through 359 to 36.
    const std::pair<int, int> categories[] = {{0, 1},   {36, 1},  {37, 2},  {72, 2},  {108, 2}, {109, 3},
                                              {180, 3}, {181, 4}, {252, 4}, {253, 5}, {324, 5}, {325, 1},
                                              {359, 1}};
    for (const auto& [angle, category] : categories) EXPECT_EQ(spinner::categoryAtAngle(angle), category) << angle;
    // The click windows include both ends and lie across the sector borders, such as 30 to 50
    // around the border at 36.
    for (int angle : {30, 50, 100, 120, 170, 190, 240, 260, 320, 340}) EXPECT_TRUE(spinner::pointerClicksAt(angle));
    for (int angle : {0, 29, 51, 99, 121, 191, 239, 261, 319, 341}) EXPECT_FALSE(spinner::pointerClicksAt(angle));
    // The fraction is cut off, not rounded, before whole turns are removed, and negative angles
    // wrap to positive ones.
    EXPECT_EQ(spinner::wholeDegrees(1872.9f), 72);
    EXPECT_EQ(spinner::wholeDegrees(-72.0f), 288);
    // Every draw comes to rest on the middle of a sector.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(spinner::categoryAtAngle(spinner::wholeDegrees(spinner::spinDegrees(k))), k == 4 ? 1 : k + 2);
    }
}

TEST(SpinnerWheelTest, EachCategoryComesUpAboutOneTimeInFiveWhateverCameBefore) {
    engine::seedSharedRandom(2024u);
    constexpr int kSpins = 20000;
    // Six slots let categories 1 to 5 serve as indexes directly. Slot 0 stays empty, and a
    // previous value of 0 marks the first spin, which has no predecessor.
    std::array<std::array<int, 6>, 6> afterPrevious{};
    std::array<int, 6> counts{};
    int previous = 0;
    for (int i = 0; i < kSpins; ++i) {
        const int steps = spinner::drawSectorSteps(engine::sharedRandomEngine());
        const int category = spinner::categoryAtAngle(spinner::wholeDegrees(spinner::spinDegrees(steps)));
        ++counts[static_cast<std::size_t>(category)];
        if (previous) ++afterPrevious[static_cast<std::size_t>(previous)][static_cast<std::size_t>(category)];
        previous = category;
    }
    for (int c = 1; c <= 5; ++c) {
        // The limits are 4000 plus or minus 400. For repeats, a total near 4000 gives about 800
        // plus or minus 200.
        EXPECT_NEAR(counts[static_cast<std::size_t>(c)], kSpins / 5, kSpins / 50) << c;
        int total = 0;
        for (int next = 1; next <= 5; ++next) total += afterPrevious[static_cast<std::size_t>(c)][static_cast<std::size_t>(next)];
        // A repeat of the previous category is as likely as any other.
        EXPECT_NEAR(afterPrevious[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)], total / 5, total / 20) << c;
    }
}

}  // namespace
}  // namespace map_test
