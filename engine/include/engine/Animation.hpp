#pragma once
// A frame animation: sprite frames in order, each shown for its delay units × the delay per
// unit, the whole played `loops` times, and whether the sprite gets back the frame it showed
// before once the animation ends. Played by the Animate action; loop forever by wrapping that
// action in a repeat-forever action.
//
// The animation retains its frames, so unloading their sprite sheet does not break it.

#include <string>
#include <vector>

#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"
#include "engine/SpriteFrame.hpp"

namespace engine {

class Animation : public Ref {
public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        float delayUnits = 1;
    };

    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    bool init() { return true; }

    // A null frame is skipped with a log line (a missing frame of a sheet); so are delays
    // below zero.
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // Adds the whole picture of a file; false when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& filename);

    const std::vector<Frame>& getFrames() const { return frames_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds < 0 ? 0 : seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Seconds for one loop.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    // At least one.
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // A copy sharing the frames; the same frames backwards.
    Animation* clone() const;
    Animation* reversed() const;

    Animation() = default;
    ~Animation() override = default;

private:
    std::vector<Frame> frames_;
    float totalDelayUnits_ = 0;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
