#pragma once
// Every sound goes through here, so the player's sound setting is obeyed in one place.
// Effects obey "KEY_SOUND"; music obeys "BACKGROUND_MUSIC" (both default true).

#include <string>

namespace engine {
class AudioEngine;
}

namespace caucora {

class SoundManager {
public:
    // The platform's audio engine (looked up each time: tests install a fresh one).
    static engine::AudioEngine* engine();

    // "tick.mp3", "Buttons_Music.mp3", "Correct.mp3", "Incorrect.mp3", "winningNomination.mp3".
    static void preloadEffects();
    static bool shouldPlaySounds();
    static bool shouldPlayBackgroundMusic();
    // −1 when effects are off; otherwise the engine's effect id.
    static int playSound(const std::string& file, float volume);
    // Loops the music unless music is off or something already plays.
    static void playMusic(const std::string& file);
    static void stopMusic();
    static void pauseMusic();
    static void resumeMusic();
};

}  // namespace caucora
