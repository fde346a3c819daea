#pragma once
// The simple audio engine: one looping music channel and short effects. The game talks to
// the interface; tests and headless runs install the recording engine, the window a real one.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The installed engine (a RecordingAudioEngine until something else is installed).
    static AudioEngine* getInstance();
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    virtual void preloadEffect(const std::string& file) = 0;
    // Returns the effect's id (> 0).
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
};

// Keeps what was asked of it, for tests and headless runs.
class RecordingAudioEngine : public AudioEngine {
public:
    struct Effect {
        std::string file;
        bool loop;
        float volume;  // the effects volume when it was played
    };

    void preloadEffect(const std::string& file) override { preloaded.push_back(file); }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override { effectsVolume = volume; }
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override { musicPaused = true; }
    void resumeBackgroundMusic() override { musicPaused = false; }
    bool isBackgroundMusicPlaying() const override { return !music.empty() && !musicPaused; }
    void setBackgroundMusicVolume(float volume) override { musicVolume = volume; }

    std::vector<std::string> preloaded;
    std::vector<Effect> effects;
    std::vector<std::string> musicStarted;  // every playBackgroundMusic call
    std::string music;                      // what is playing, "" when stopped
    bool musicLoop = false;
    bool musicPaused = false;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
};

}  // namespace engine
