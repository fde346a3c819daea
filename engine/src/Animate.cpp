/*
 * Plays an animation on a sprite by turning progress into a frame index. Starting the action lists
 * the moment each frame begins, in delay units; update() looks up the current loop position in
 * that list and touches the sprite only when the frame changes. Stopping can put the earlier frame
 * back.
 */
#include "engine/Animate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"
#include "engine/Sprite.hpp"

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* animate = new Animate();
    if (!animate->initWithAnimation(animation)) {
        // Not yet in the autorelease pool, so it is deleted directly.
        delete animate;
        return nullptr;
    }
    animate->autorelease();
    return animate;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log("Animate: no frames to play");
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // The action still runs for its full duration, but update() does nothing.
    if (!sprite_) log("Animate: target is not a sprite");
    originalFrame_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    // Matches no index, so the first update() sets a frame.
    currentIndex_ = -1;
    // Taken now, so that frames added before the start count.
    frameStarts_.clear();
    float units = 0;
    for (const auto& frame : animation_->getFrames()) {
        // Delays of 1, 2 and 1 units give the starts 0, 1 and 3.
        frameStarts_.push_back(units);
        units += frame.delayUnits;
    }
}

// With those starts and 2 loops, t = 0.75 is 1.5 loops, so 0.5 inside the second loop and position
// 2 of 4 units: the second frame, index 1.
void Animate::update(float t) {
    if (!sprite_ || frameStarts_.empty()) return;
    const auto& frames = animation_->getFrames();
    const float loops = static_cast<float>(animation_->getLoops());
    // Progress inside the current loop; the end of the last loop shows the last frame.
    float inLoop = 1.0f;
    if (t < 1.0f) {
        const float scaled = t * loops;
        inLoop = scaled - std::floor(scaled);
    }
    std::size_t index = frames.size() - 1;
    if (inLoop < 1.0f) {
        const float position = inLoop * animation_->getTotalDelayUnits();
        // The last frame that has started by now.
        const auto after = std::upper_bound(frameStarts_.begin(), frameStarts_.end(), position);
        index = after == frameStarts_.begin() ? 0 : static_cast<std::size_t>(after - frameStarts_.begin()) - 1;
        // The starts date from startWithTarget() while the frames are read now, so the index is
        // kept inside the present list.
        index = std::min(index, frames.size() - 1);
    }
    if (static_cast<int>(index) != currentIndex_) {
        currentIndex_ = static_cast<int>(index);
        sprite_->setSpriteFrame(frames[index].spriteFrame.get());
    }
}

void Animate::stop() {
    // Only when the animation asks for it and the sprite had a frame at the start.
    if (sprite_ && originalFrame_ && animation_->getRestoreOriginalFrame()) {
        sprite_->setSpriteFrame(originalFrame_.get());
    }
    sprite_ = nullptr;
    originalFrame_.reset();
    ActionInterval::stop();
}

// The animation is cloned as well, so frames added to one later do not appear in the other.
Animate* Animate::clone() const { return create(animation_->clone()); }

Animate* Animate::reverse() const { return create(animation_->reversed()); }

}  // namespace engine
