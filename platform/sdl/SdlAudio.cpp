/*
 * Plays effects and one music stream through SDL_mixer. `open` brings up SDL's audio, the mixer
 * and its channels in that order, and the destructor takes them down again. Effects pass through
 * `chunkFor`, which loads a file on first use and answers from its map afterwards; music is held
 * apart and replaced when another file is asked for. Both report a bad file through
 * `complainOnce`.
 */
#include "sdl/SdlAudio.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace platform {
namespace {
// Maps 0..1 to the mixer's 0..128, rounding to the nearest step: 0.3 gives 38.4 + 0.5, cut to 38.
// Values out of range are clamped first.
int mixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("No sound: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        engine::log("No sound: %s", Mix_GetError());
        // No SdlAudio exists yet to clean up, so the steps already taken are undone by hand.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // At most 16 effects sound at once.
    Mix_AllocateChannels(16);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
    // Everything is stopped and freed while the device is still open; chunks and music must not
    // outlive the mixer.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();
    music_.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::complainOnce(const std::string& file, const char* what) {
    // Keyed by file name alone, so a file that fails both as effect and as music is logged once.
    if (complained_.insert(file).second) engine::log("Sound %s %s: %s", file.c_str(), what, Mix_GetError());
}

Mix_Chunk* SdlAudio::chunkFor(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second.get();
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!chunk) complainOnce(file, "cannot be played");
    // A failure is stored too, as a null chunk, so later plays of a bad file skip the search and
    // the load. The map owns the chunk; callers only borrow the pointer.
    chunks_.emplace(file, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk));
    return chunk;
}

void SdlAudio::preloadEffect(const std::string& file) { chunkFor(file); }

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float, float, float gain) {
    const unsigned id = nextEffectId_++;
    // Ids skip 0 when the counter wraps round. A request uses up an id even if its file cannot be
    // played.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    if (Mix_Chunk* chunk = chunkFor(file)) {
        // The volume is worked out at play time: effects volume 0.5 with gain 1.5 gives 0.75, or
        // 96 of 128. Pitch and pan are not applied.
        Mix_VolumeChunk(chunk, mixerVolume(effectsVolume_ * gain));
        Mix_PlayChannel(-1, chunk, loop ? -1 : 0);  // all channels busy: this one is dropped
    }
    return id;
}

void SdlAudio::setEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_HaltMusic();
    // The same file, still loaded, is only restarted. After a failed load `music_` is null, so
    // asking again tries the file again.
    if (file != musicFile_ || !music_) {
        music_.reset();
        musicFile_ = file;
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
        if (!path.empty()) music_.reset(Mix_LoadMUS(path.c_str()));
        if (!music_) {
            complainOnce(file, "cannot be played");
            return;
        }
    }
    // For music the count is the number of plays, so 1 plays it once; for effects it is the number
    // of repeats, where 0 does the same.
    Mix_PlayMusic(music_.get(), loop ? -1 : 1);
}

void SdlAudio::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData) {
        music_.reset();
        musicFile_.clear();
    }
}

void SdlAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }
void SdlAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }
// The mixer counts paused music as playing, hence the second test.
bool SdlAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }
void SdlAudio::setBackgroundMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

}  // namespace platform
