/*
 * Checks the shared helpers: choosing device class and search paths from the window's shape,
 * counting coins and power packs, the saved tutorial flags and counters, random numbers and the
 * clock. Most of them keep their values in the saved store, so the tests often read a raw key to
 * see what was really written.
 */
#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>
#include <ctime>
#include <set>

#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/UserDefault.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

class UtilityTest : public testing_support::GameFixture {};

// A window size with the device flags, design resolution and resource folder it must lead to.
struct ResourceCase {
    float width, height;
    bool iPad, iPhone, iPhone5;
    float designWidth, designHeight;
    const char* classPath;
};

TEST_F(UtilityTest, SetResourcesChoosesTheDeviceClassByAspectRatio) {
    // The class depends on height divided by width: below 1.42 is iPad, from 1.42 up to but not
    // including 1.65 is iPhone, and from 1.65 on is iPhone5. So 1419 / 1000 = 1.419 is still an
    // iPad, while 142 / 100 is already a phone.
    const ResourceCase cases[] = {
        {768, 1024, true, false, false, 768, 1024, "Common_Resources/iPad"},        // 1.333
        {640, 960, false, true, false, 640, 960, "Common_Resources/iPhoneHD"},      // 1.5
        {640, 1136, false, false, true, 640, 1136, "Common_Resources/iPhone"},      // 1.775
        {1080, 1920, false, false, true, 640, 1136, "Common_Resources/iPhone"},     // 1.778
        {100, 142, false, true, false, 640, 960, "Common_Resources/iPhoneHD"},      // exactly 1.42
        {100, 165, false, false, true, 640, 1136, "Common_Resources/iPhone"},       // exactly 1.65
        {1000, 1419, true, false, false, 768, 1024, "Common_Resources/iPad"},       // just below 1.42
    };
    for (const auto& c : cases) {
        // The device flags are static; without the reset, one set by the case before could still
        // be true.
        Utility::resetStaticState();
        auto* view = engine::GLView::createWithRect("t", engine::Rect{0, 0, c.width, c.height});
        engine::Director::getInstance()->setOpenGLView(view);
        Utility::setResources();
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_TRUE(Utility::isAndroid);
        EXPECT_EQ(Utility::isIPad, c.iPad);
        EXPECT_EQ(Utility::isIphone, c.iPhone);
        EXPECT_EQ(Utility::isIphone5, c.iPhone5);
        EXPECT_EQ(view->getDesignResolutionSize(), (engine::Size{c.designWidth, c.designHeight}));
        // The whole design area stays visible even when the window has another ratio: 1000 by 1419
        // still shows the full 768 by 1024 from origin zero.
        EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), (engine::Size{c.designWidth, c.designHeight}));
        EXPECT_EQ(engine::Director::getInstance()->getVisibleOrigin(), (engine::Vec2{0, 0}));
        const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
        ASSERT_EQ(paths.size(), 9u);
        EXPECT_EQ(paths.front(), "Democratic_Resources");
        EXPECT_EQ(paths[1], c.classPath);
        EXPECT_EQ(paths.back(), "Font");
    }
}

TEST_F(UtilityTest, SearchPathsOfTheTallPhoneInOrder) {
    engine::Director::getInstance()->setOpenGLView(engine::GLView::createWithRect("t", engine::Rect{0, 0, 640, 1136}));
    Utility::setResources();
    // The order matters, because the folders are searched from first to last and the first one
    // holding a file of the wanted name wins.
    const std::vector<std::string> expected{"Democratic_Resources",
                                            "Common_Resources/iPhone",
                                            "Common_Resources/iPhone5sBg",
                                            "Democratic_Resources/iPhone5sBg",
                                            "Resources",
                                            "Common_Resources/Common",
                                            "Common_Resources/bigstatesImages",
                                            "Sounds",
                                            "Font"};
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), expected);
}

TEST_F(UtilityTest, PowersAndWallet) {
    Utility::updatePowerUps(keys::kPickTwo, 2);
    // Updates are added to the stored count: 2 and then -1 leave 1.
    Utility::updatePowerUps(keys::kPickTwo, -1);
    EXPECT_EQ(Utility::getPower("kEY_Pick_Two"), 1);
    // This call stores a count instead of adding to it, and raises a negative one to 0.
    Utility::checkAndSavePowers(keys::kSkipAnswer, -4);
    EXPECT_EQ(Utility::getPower(keys::kSkipAnswer), 0);
    // Values may be text or numbers. They replace the old counts: pick_two ends at 2, not at 3,
    // although one was already there.
    Utility::addPowerUpsFirstTime(
        {{"coins", "25"}, {"fifty_fifty", "1"}, {"pick_two", "2"}, {"skip_ques", "x"}, {"add_time", 4}});
    EXPECT_EQ(Utility::getCoins(), 25);
    EXPECT_EQ(Utility::getPower("KEY_Delete_Two"), 1);
    EXPECT_EQ(Utility::getPower("kEY_Pick_Two"), 2);
    EXPECT_EQ(Utility::getPower("KEY_Skip_Answer"), 0);  // non-numeric text reads as 0
    EXPECT_EQ(Utility::getPower("KEY_More_Time"), 4);
}

TEST_F(UtilityTest, APowerCountAtTheIntLimitStaysThereInsteadOfWrapping) {
    Utility::checkAndSavePowers(keys::kCoinsWallet, INT_MAX);
    // Signed overflow is undefined in C++, so the sum has to be held at the limit before it is
    // stored.
    Utility::updatePowerUps(keys::kCoinsWallet, 1);
    EXPECT_EQ(Utility::getPower(keys::kCoinsWallet), INT_MAX);
    Utility::updatePowerUps(keys::kCoinsWallet, -1);
    EXPECT_EQ(Utility::getPower(keys::kCoinsWallet), INT_MAX - 1);
    // Written straight to the store, because checkAndSavePowers would turn a negative count into 0
    // and the lower limit could not be reached.
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kSkipAnswer, INT_MIN);
    Utility::updatePowerUps(keys::kSkipAnswer, -1);
    EXPECT_EQ(Utility::getPower(keys::kSkipAnswer), INT_MIN);
}

TEST_F(UtilityTest, FlagDefaultsAndTutorialReset) {
    EXPECT_FALSE(Utility::getOnGameScene());
    EXPECT_TRUE(Utility::getVotingPopUpShowInFuture());
    EXPECT_FALSE(Utility::getPasswordSaved());
    EXPECT_TRUE(Utility::getCreatingGameFirstTime());
    // Two flags are set to false first, so the reset has to change them and not merely leave
    // defaults alone.
    Utility::setHowToDeleteShown(false);
    Utility::setFirstTimeOnGameSceneForSuperTuesday(false);
    // Despite its name, this call leaves all eight tutorial flags true.
    Utility::setAllUserDefaultToFalseOfTutorial();
    for (const char* key : {"CreatingGameFirstTime", "HowToDeleteShown", "FirstTimeOnChallangeScene",
                            "FirstTimeOnHomeScreen", "FirstTimeOnMapScreenForFullPrimary",
                            "FirstTimeOnMapScreenForSuperTuesday", "FirstTimeOnGameSceneForFullPrimary",
                            "FirstTimeOnGameSceneForSuperTuesday"}) {
        // The fallback is false, so a flag that was not actually stored fails here.
        EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(key, false)) << key;
    }
    Utility::incrementStateWonForPopUp();
    Utility::incrementStateWonForPopUp();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("GAMESWONForPopUp"), 2);
    Utility::resetStateWonForPopUp();
    EXPECT_EQ(Utility::getStateWonForPopUp(), 0);
    Utility::incrementSuperTuesdayPlayedCount();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("SuperTuesdayPlayedCount"), 1);
}

TEST_F(UtilityTest, RandomIntBetweenStaysBelowTheUpperBound) {
    std::set<int> seen;
    // With four possible values, 2000 draws practically cannot miss one, so the set shows both
    // that 0 to 3 all occur and that 4 does not.
    for (int i = 0; i < 2000; ++i) seen.insert(Utility::randomIntBetween(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    // The range from 5 up to but not including 6 has a single member.
    EXPECT_EQ(Utility::randomIntBetween(5, 6), 5);
}

TEST_F(UtilityTest, CurrentTimeIsEpochSecondsInDecimal) {
    const long before = static_cast<long>(std::time(nullptr));
    const long reported = std::strtol(Utility::getCurrentTime().c_str(), nullptr, 10);
    EXPECT_GE(reported, before);
    // Allows for the clock ticking on while the test runs.
    EXPECT_LE(reported, before + 2);
    // Pictures are saved to the writable directory, the same place where the candidate picture
    // lookup finds them.
    EXPECT_EQ(Utility::getDefaultPathToSavePic(), writableDir());
}

}  // namespace
