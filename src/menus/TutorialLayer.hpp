#pragma once
// The first-visit tutorial overlay: a darkened screen with a card that shows one short text
// at a time. Each tap shows the next page; the tap after the last page tells the delegate.
// While it is shown it swallows every touch, so nothing under it reacts.
//
// Owners build it with its pages, set themselves as delegate and add it to the running
// scene at kZOrder; in didFinishTutorial they remove the running scene's child tagged kTag. The overlay never removes itself. The delegate is not owned: it is the screen the
// overlay lies on, which outlives it (both go with their scene).

#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "menus/TutorialDelegate.hpp"

namespace engine {
class Label;
class EventListenerTouchOneByOne;
}  // namespace engine

namespace caucora {

class TutorialLayer : public CMLayerParent {
public:
    static constexpr int kTag = kTutorialOverlayTag;
    static constexpr int kZOrder = kTutorialOverlayZOrder;

    // nullptr when `pages` is empty (a tutorial has at least one page).
    static TutorialLayer* create(const std::vector<std::string>& pages);
    bool init(const std::vector<std::string>& pages);

    virtual TutorialDelegate* getTutorialDelegate() const { return delegate_; }
    virtual void setTutorialDelegate(TutorialDelegate* delegate) { delegate_ = delegate; }

    void onEnter() override;
    void onExit() override;

    // Index of the page shown, from 0.
    int getCurrentPage() const { return currentPage_; }
    const std::vector<std::string>& getPages() const { return pages_; }
    // The label showing the page (nullptr before the overlay is entered).
    engine::Label* getTextLabel() const { return textLabel_; }

private:
    void onTap();

    TutorialDelegate* delegate_ = nullptr;  // not owned
    engine::Label* textLabel_ = nullptr;    // child of the card
    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;  // kept by the dispatcher
    std::vector<std::string> pages_;
    int currentPage_ = 0;
    bool built_ = false;
};

}  // namespace caucora
