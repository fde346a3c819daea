#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/UserDefault.hpp"
#include "engine/FileUtils.hpp"
#include "support/EngineFixture.hpp"

using engine::UserDefault;

namespace {

class UserDefaultTest : public testing_support::EngineFixture {};

TEST_F(UserDefaultTest, MissingKeysYieldDefaults) {
    auto* store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("absent", true));
    EXPECT_EQ(store->getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(store->getStringForKey("absent", "x"), "x");
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("absent", 2.5), 2.5);
}

TEST_F(UserDefaultTest, EveryTypeSurvivesReopeningTheStore) {
    auto* store = UserDefault::getInstance();
    store->setBoolForKey("KEY)LOGIN_WITH_FB", true);
    store->setIntegerForKey("kEY_Pick_Two", -3);
    store->setFloatForKey("f", 0.25f);
    store->setDoubleForKey("d", 1.0 / 3.0);
    store->setStringForKey("s", "it's \"quoted\"; DROP TABLE settings; --");
    store->setStringForKey("overwritten", "old");
    store->setStringForKey("overwritten", "new");
    store->setIntegerForKey("deleted", 1);
    store->deleteValueForKey("deleted");

    // Reopen without any flush: every write must already be on disk.
    UserDefault::destroyInstance();
    store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("KEY)LOGIN_WITH_FB"));
    EXPECT_EQ(store->getIntegerForKey("kEY_Pick_Two"), -3);
    EXPECT_FLOAT_EQ(store->getFloatForKey("f"), 0.25f);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("s"), "it's \"quoted\"; DROP TABLE settings; --");
    EXPECT_EQ(store->getStringForKey("overwritten"), "new");
    EXPECT_FALSE(store->hasKey("deleted"));
}

TEST_F(UserDefaultTest, AWriteSurvivesAProcessKilledRightAfterItReturns) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        UserDefault::getInstance()->setStringForKey("KEY_SAVED_QUESTION", "Who?");
        ::_exit(0);  // no close, no destructor: as if the phone killed the app here
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("KEY_SAVED_QUESTION"), "Who?");
}

TEST_F(UserDefaultTest, UnreadableFileFallsBackToMemoryWithALogLine) {
    engine::FileUtils::getInstance()->setWritablePath("/nonexistent-dir-for-test/");
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey("k", 4);
    EXPECT_EQ(store->getIntegerForKey("k"), 4);
    EXPECT_TRUE(logContains("in memory only"));
}

}  // namespace
