/*
 * Holds the frames of an animation, each with a length in delay units, along with the time per
 * unit and the number of loops. The sum of the units is kept up to date as frames are added, so
 * playback need not add them up.
 */
#include "engine/Animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    // Null entries are logged and left out, so the result may have fewer frames than the list.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        log("Animation: missing sprite frame skipped");
        return;
    }
    // The negated test catches NaN as well as negative values. One such value would spoil the
    // total and with it the timing of all frames; 0 is accepted.
    if (!(delayUnits >= 0) || !std::isfinite(delayUnits)) {
        log("Animation: frame %s with delay units %g skipped", frame->getName().c_str(), delayUnits);
        return;
    }
    frames_.push_back(Frame{frame, delayUnits});
    totalDelayUnits_ += delayUnits;
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    SpriteFrame* frame = SpriteFrame::create(filename);
    if (!frame) return false;
    addSpriteFrame(frame);
    return true;
}

// Copies field by field, so a new field has to be added here too; reversed() relies on it.
Animation* Animation::clone() const {
    Animation* copy = create();
    copy->frames_ = frames_;
    copy->totalDelayUnits_ = totalDelayUnits_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

Animation* Animation::reversed() const {
    Animation* copy = clone();
    // Each frame takes its delay along: A with 1 unit, B with 2 becomes B with 2, A with 1. The
    // total stays valid.
    std::reverse(copy->frames_.begin(), copy->frames_.end());
    return copy;
}

}  // namespace engine
