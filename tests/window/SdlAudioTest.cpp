/*
 * Runs the SDL sound engine under two driver names, one that works without a sound card and one
 * that does not exist. SDL takes the driver from SDL_AUDIODRIVER while open() runs, so each test
 * sets the variable just before the call and unsets it right after. Results are checked through
 * return values and the log lines the fixture gathers.
 */
#include "sdl/SdlAudio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/FileUtils.hpp"
#include "support/EngineFixture.hpp"

namespace {

class SdlAudioTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        engine::FileUtils::getInstance()->addSearchPath("Sounds");
    }
};

TEST_F(SdlAudioTest, ShippedSoundsPlayAndAMissingOneIsSilentAndLoggedOnce) {
    // SDL's dummy device: sound is mixed, nothing is heard, and no sound card is needed.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = platform::SdlAudio::open();
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(audio, nullptr);

    const unsigned first = audio->playEffect("Buttons_Music.mp3", false, 1, 0, 1);
    const unsigned second = audio->playEffect("missing.mp3", false, 1, 0, 1);
    // Asked for a second time so that the count below can tell one log line per missing name from
    // one per call.
    audio->playEffect("missing.mp3", false, 1, 0, 1);
    EXPECT_GT(first, 0u);
    EXPECT_NE(second, first);
    audio->playBackgroundMusic("winningNomination.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    int complaints = 0;
    // The comparison adds 0 or 1 for each log line.
    for (const std::string& line : logLines()) complaints += line.find("missing.mp3") != std::string::npos;
    EXPECT_EQ(complaints, 1);
    EXPECT_FALSE(logContains("Buttons_Music.mp3"));
}

}  // namespace

namespace {

TEST_F(SdlAudioTest, NoAudioDeviceMeansNoEngineAndALogLineNotAnError) {
    ::setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    auto audio = platform::SdlAudio::open();
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(audio, nullptr);  // the runner keeps the silent engine
    EXPECT_TRUE(logContains("No sound"));
}

}  // namespace
