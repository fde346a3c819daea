#pragma once
// The game's sound on SDL2_mixer: effects as loaded chunks (kept per file once loaded), one
// music stream. Files are found through the search paths; one that is missing or cannot be
// decoded is logged once and stays silent. Whether sound and music are wanted is the game's
// own decision (its settings); this engine plays what it is asked to.

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Audio.hpp"

namespace platform {

class SdlAudio : public engine::AudioEngine {
public:
    // Opens the audio device; nullptr when there is none (the caller keeps the silent engine).
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;

private:
    SdlAudio() = default;
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };

    Mix_Chunk* chunkFor(const std::string& file);
    void complainOnce(const std::string& file, const char* what);

    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;  // null: could not load
    std::unique_ptr<Mix_Music, MusicDeleter> music_;
    std::string musicFile_;
    std::set<std::string> complained_;
    unsigned nextEffectId_ = 1;
    float effectsVolume_ = 1.0f;
};

}  // namespace platform
