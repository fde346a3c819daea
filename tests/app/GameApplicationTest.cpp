/*
 * Takes the application object through launch, background and foreground and checks the director,
 * the audio, the host messages and the saved question clock after each. The fixture replaces the
 * factory for the first scene with one that notes its argument and returns an empty scene, so
 * launch runs without a real opening screen. During a question, going to the background saves the
 * seconds left and the time of leaving, and coming back takes the time away off the clock.
 */
#include <gtest/gtest.h>

#include "app/GameApplication.hpp"
#include "app/SoundManager.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "data/SavedLastStateGame.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/Scene.hpp"
#include "engine/UserDefault.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

class GameApplicationTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameApplication::setFirstSceneFactory([this](int touch3d) {
            touch3dSeen_ = touch3d;
            firstScene_ = engine::Scene::create();
            return firstScene_;
        });
    }
    void TearDown() override {
        // The factory is static and its lambda holds a pointer to this fixture, so it must be
        // dropped before the fixture is destroyed.
        GameApplication::setFirstSceneFactory({});
        GameFixture::TearDown();
    }

    // Leaves with `secondsLeft` on a question clock and comes back `secondsAway` later.
    int clockAfterReturning(int secondsLeft, long secondsAway) {
        // The clock is saved only while a question is on screen.
        Utility::setOnGameScene(true);
        Utility::timeForAnswer = secondsLeft;
        app_.applicationDidEnterBackground();
        // Time away is simulated by moving the saved moment of leaving instead of waiting. If now
        // is 1000 and 5 seconds are wanted, 995 is stored, and a clock of 20 comes back as 15. A
        // negative value puts the leaving time in the future.
        const long left = std::stol(Utility::getCurrentTime()) - secondsAway;
        SavedLastStateGame::getInstance()->setDefaultTime(std::to_string(left));
        // A value no case expects, so the result must have been written by the return to the
        // foreground.
        Utility::timeForAnswer = -99;
        app_.applicationWillEnterForeground();
        return Utility::timeForAnswer;
    }

    GameApplication app_;
    engine::Scene* firstScene_ = nullptr;
    // Launch passes 0, so -1 means the factory has not been called.
    int touch3dSeen_ = -1;
};

TEST_F(GameApplicationTest, LaunchPreparesTheEngineAndRunsTheFirstSceneNextFrame) {
    engine::Director::destroyInstance();  // no view yet, as on a fresh start
    EXPECT_TRUE(app_.run());
    auto* director = engine::Director::getInstance();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "My Game");
    EXPECT_TRUE(Utility::isIphone5);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths().size(), 9u);
    EXPECT_EQ(audio().preloaded.size(), 5u);
    EXPECT_EQ(host().names(), std::vector<std::string>{"clearNotification"});
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(touch3dSeen_, 0);
    const auto attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    // The factory has already run by now, but the director takes up the new scene only when a
    // frame passes.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(director->getRunningScene(), firstScene_);
}

TEST_F(GameApplicationTest, BackgroundOutsideAQuestionSavesNothing) {
    app_.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("KEY_SAVED_DEFAULT_TIME"));
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("KEY_SAVED_TIME"));
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("KEY_SAVED_TimeWhenExit"));
}

TEST_F(GameApplicationTest, BackgroundDuringAQuestionSavesTheClock) {
    Utility::setOnGameScene(true);
    Utility::timeForAnswer = 20;
    app_.applicationDidEnterBackground();
    auto* store = engine::UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("KEY_SAVED_TIME"), "20");
    // The seconds left are kept twice, as text under one key and as an integer under another.
    EXPECT_EQ(store->getIntegerForKey("KEY_SAVED_TimeWhenExit"), 20);
    // Two seconds of tolerance, since the clock may tick between saving and reading.
    EXPECT_NEAR(std::stol(store->getStringForKey("KEY_SAVED_DEFAULT_TIME")), std::stol(Utility::getCurrentTime()), 2);
}

TEST_F(GameApplicationTest, ForegroundRestoresTheClockLessTheTimeAway) {
    // 20 less 25 would be -5; the clock stops at zero.
    EXPECT_EQ(clockAfterReturning(20, 25), 0);
    EXPECT_EQ(clockAfterReturning(20, 5), 15);
    EXPECT_EQ(clockAfterReturning(20, 20), 0);
    // The phone's clock was set back while away: never more than was left.
    EXPECT_EQ(clockAfterReturning(20, -3600), 20);
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

TEST_F(GameApplicationTest, MalformedSavedClockReadsAsZero) {
    // Each pair is the saved time of leaving, then the saved seconds left.
    const std::pair<const char*, const char*> cases[] = {
        {"garbage", ""},
        {"0", "99999999999"},          // past the int range: no clock, not a huge one
        {"0", "-99999999999"},
    };
    for (const auto& [exitTime, secondsLeft] : cases) {
        SCOPED_TRACE(secondsLeft);
        Utility::setOnGameScene(true);
        SavedLastStateGame::getInstance()->setDefaultTime(exitTime);
        SavedLastStateGame::getInstance()->setTime(secondsLeft);
        // Starts above zero so that the 0 expected below has to be written by the restore and
        // cannot be a leftover.
        Utility::timeForAnswer = 12;
        app_.applicationWillEnterForeground();
        EXPECT_EQ(Utility::timeForAnswer, 0);
    }
}

TEST_F(GameApplicationTest, ForegroundClearsNotificationsAndResumesMusic) {
    SoundManager::playMusic("a.mp3");
    app_.applicationDidEnterBackground();
    EXPECT_TRUE(audio().musicPaused);
    app_.applicationWillEnterForeground();
    EXPECT_FALSE(audio().musicPaused);
    // Launch is not run in this test, so the single message comes from the return to the
    // foreground.
    EXPECT_EQ(host().count("clearNotification"), 1u);
    EXPECT_FALSE(Utility::getOnGameScene());
}

}  // namespace
