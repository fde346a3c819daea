#pragma once
// What a screen implements to hear that its first-visit tutorial overlay was tapped past its
// last page. The screen then removes the overlay (tag 78678) from the running scene.

namespace caucora {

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
