/*
 * Hands out the audio engine shared by the whole process, by default one that only records what it
 * was asked to play.
 */
#include "engine/Audio.hpp"

#include "engine/ProcessState.hpp"

namespace engine {
namespace {
void freeAudio(AudioEngine* gone) { delete gone; }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    return ProcessState::instance<AudioEngine>(kAudioEngineSlot, [] { return new RecordingAudioEngine(); }, freeAudio);
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    // The old engine goes first, as the slot holds one; passing null leaves the slot empty.
    ProcessState::destroy(kAudioEngineSlot);
    if (engine) ProcessState::adopt(kAudioEngineSlot, engine.release(), freeAudio);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float, float, float) {
    effects.push_back({file, loop, effectsVolume});
    // The number of effects so far serves as the id, so the first is 1 and ids follow the index in
    // `effects` plus one.
    return static_cast<unsigned>(effects.size());
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicStarted.push_back(file);
    music = file;
    musicLoop = loop;
    musicPaused = false;
}

void RecordingAudioEngine::stopBackgroundMusic(bool) {
    music.clear();
    musicPaused = false;
}

}  // namespace engine
