#include "engine/Audio.hpp"

namespace engine {
namespace {
std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!installed()) installed() = std::make_unique<RecordingAudioEngine>();
    return installed().get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) { installed() = std::move(engine); }

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float, float, float) {
    effects.push_back({file, loop, effectsVolume});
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
