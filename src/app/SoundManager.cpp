/*
 * Plays effects and music on the audio engine once the player's two stored settings allow it. The
 * settings are read again on every check, so a change counts from the next call without any notice
 * to this class.
 */
#include "app/SoundManager.hpp"

#include "app/StoredKeys.hpp"
#include "engine/Audio.hpp"
#include "engine/UserDefault.hpp"

namespace caucora {

engine::AudioEngine* SoundManager::engine() { return engine::AudioEngine::getInstance(); }

void SoundManager::preloadEffects() {
    for (const char* effect : {"tick.mp3", "Buttons_Music.mp3", "Correct.mp3", "Incorrect.mp3", "winningNomination.mp3"}) {
        engine()->preloadEffect(effect);
    }
}

bool SoundManager::shouldPlaySounds() { return engine::UserDefault::getInstance()->getBoolForKey(keys::kSound, true); }

bool SoundManager::shouldPlayBackgroundMusic() {
    return engine::UserDefault::getInstance()->getBoolForKey(keys::kBackgroundMusic, true);
}

int SoundManager::playSound(const std::string& file, float volume) {
    if (!shouldPlaySounds()) return -1;
    // Sets the engine's volume for effects, replacing what the last call left there; the effect's
    // own gain stays at 1.
    engine()->setEffectsVolume(volume);
    return static_cast<int>(engine()->playEffect(file, false, 1.0f, 0.0f, 1.0f));
}

void SoundManager::playMusic(const std::string& file) {
    // Music already playing goes on even when another file is asked for, so changing the track
    // takes stopMusic first.
    if (!shouldPlayBackgroundMusic() || engine()->isBackgroundMusicPlaying()) return;
    engine()->setBackgroundMusicVolume(1.0f);
    engine()->playBackgroundMusic(file, true);
}

// Does not look at the setting, so music can still be stopped after the player has switched it
// off.
void SoundManager::stopMusic() { engine()->stopBackgroundMusic(false); }

void SoundManager::pauseMusic() {
    if (shouldPlayBackgroundMusic()) engine()->pauseBackgroundMusic();
}

void SoundManager::resumeMusic() {
    if (shouldPlayBackgroundMusic()) engine()->resumeBackgroundMusic();
}

}  // namespace caucora
