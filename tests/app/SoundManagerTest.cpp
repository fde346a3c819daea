/*
 * Checks which sound requests reach the recording audio device under the player's stored settings.
 * Effects follow the sound setting and music follows its own, and a changed setting counts from
 * the next call without any restart.
 */
#include <gtest/gtest.h>

#include "app/SoundManager.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/UserDefault.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

class SoundManagerTest : public testing_support::GameFixture {};

TEST_F(SoundManagerTest, PreloadsTheFiveEffectsInOrder) {
    SoundManager::preloadEffects();
    EXPECT_EQ(audio().preloaded, (std::vector<std::string>{"tick.mp3", "Buttons_Music.mp3", "Correct.mp3",
                                                           "Incorrect.mp3", "winningNomination.mp3"}));
}

TEST_F(SoundManagerTest, EffectsObeyTheSoundSettingAndMusicDoesNot) {
    EXPECT_GT(SoundManager::playSound("Correct.mp3", 0.5f), 0);
    ASSERT_EQ(audio().effects.size(), 1u);
    EXPECT_FLOAT_EQ(audio().effects[0].volume, 0.5f);
    EXPECT_FALSE(audio().effects[0].loop);

    engine::UserDefault::getInstance()->setBoolForKey(keys::kSound, false);
    // With sound off the call returns -1 instead of a positive id. The button sound obeys the same
    // setting, so the list of effects still has its one entry from before.
    EXPECT_EQ(SoundManager::playSound("Correct.mp3", 1.0f), -1);
    Utility::playButtonSound();
    EXPECT_EQ(audio().effects.size(), 1u);

    // The sound setting is still off here, which shows that music does not depend on it.
    SoundManager::playMusic("winningNomination.mp3");
    EXPECT_EQ(audio().music, "winningNomination.mp3");
    EXPECT_TRUE(audio().musicLoop);
}

TEST_F(SoundManagerTest, PlayingMusicDoesNotRestartWhatAlreadyPlays) {
    SoundManager::playMusic("a.mp3");
    SoundManager::playMusic("a.mp3");
    // A different track is ignored too while one is playing. Only after stopMusic does the request
    // for b.mp3 take hold.
    SoundManager::playMusic("b.mp3");
    EXPECT_EQ(audio().musicStarted, (std::vector<std::string>{"a.mp3"}));
    SoundManager::stopMusic();
    SoundManager::playMusic("b.mp3");
    EXPECT_EQ(audio().music, "b.mp3");
}

TEST_F(SoundManagerTest, MusicOffMeansNoMusicAndNoPauseOrResume) {
    engine::UserDefault::getInstance()->setBoolForKey(keys::kBackgroundMusic, false);
    SoundManager::playMusic("a.mp3");
    EXPECT_TRUE(audio().musicStarted.empty());

    engine::UserDefault::getInstance()->setBoolForKey(keys::kBackgroundMusic, true);
    SoundManager::playMusic("a.mp3");
    SoundManager::pauseMusic();
    EXPECT_TRUE(audio().musicPaused);
    SoundManager::resumeMusic();
    EXPECT_FALSE(audio().musicPaused);
}

}  // namespace
