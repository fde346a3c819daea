#pragma once
// What a screen implements to hear that its first-visit tutorial overlay was tapped past its
// last page. The screen then removes the overlay (`kTutorialOverlayTag`) from the running
// scene.

namespace caucora {

// The overlay tags itself so; its owner adds it to the running scene at this z-order.
inline constexpr int kTutorialOverlayTag = 78678;
inline constexpr int kTutorialOverlayZOrder = 1000;

class TutorialDelegate {
public:
    virtual void didFinishTutorial() = 0;

protected:
    TutorialDelegate() = default;
    TutorialDelegate(const TutorialDelegate&) = default;
    TutorialDelegate& operator=(const TutorialDelegate&) = default;
    virtual ~TutorialDelegate() = default;
};

}  // namespace caucora
