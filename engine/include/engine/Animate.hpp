#pragma once
// The action that plays an Animation on a Sprite: over delay per unit × total delay units ×
// loops seconds, it shows each frame from the moment the delays of the frames before it have
// passed (the first frame from the first step), and keeps the last frame at the end — or
// gives the sprite back the frame it had when the animation asks for that.
//
// On a target that is not a Sprite it runs its time and changes nothing (with a log line).

#include <vector>

#include "engine/Action.hpp"
#include "engine/Animation.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
public:
    // nullptr, with a log line, for a null animation or one without frames.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }
    // The index of the frame shown, or -1 before the first step.
    int getCurrentFrameIndex() const { return currentIndex_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // The frames backwards, with the same timing.
    Animate* reverse() const override;

    Animate() = default;
    ~Animate() override = default;

private:
    RefPtr<Animation> animation_;
    std::vector<float> frameStarts_;  // in delay units from the start of a loop
    Sprite* sprite_ = nullptr;        // the target, while running
    RefPtr<SpriteFrame> originalFrame_;
    int currentIndex_ = -1;
};

}  // namespace engine
