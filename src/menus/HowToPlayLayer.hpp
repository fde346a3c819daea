#pragma once
// The "How to play" screen of the lobby: four picture pages side by side on a strip that the
// player swipes through, with a page indicator ("tile1.png" … "tile4.png").
//
// A swipe is measured from touch-down to touch-up along x: more than 50 points to the left
// shows the next page, 50 or more to the right the previous one; there is nothing before
// page 1 or after page 4. A page change slides the strip one screen width over 0.5 s; touches
// that end meanwhile move nothing, but the indicator always shows the current page.

#include "app/CMSceneParent.hpp"
#include "engine/RefPtr.hpp"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class UIMenuLayer;

class HowToPlayLayer : public CMLayerParent {
public:
    static constexpr int kPageCount = 4;
    // Points a finger must travel for a page change.
    static constexpr float kSwipeDistance = 50;
    static constexpr float kPageChangeSeconds = 0.5f;

    static HowToPlayLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // The lobby's frame, handed over by the menu scene (the page needs nothing of it).
    void setTabBar(UIMenuLayer* tabBar);

    // 1: on to the next page; 0: back to the previous one.
    void playNext(int direction);
    void changerunning(engine::Ref* sender);

    int getCurrentPage() const { return currentPage_; }
    bool isRunning() const { return running_; }
    engine::LayerColor* getPageStrip() const { return strip_; }
    engine::Sprite* getIndicator() const { return indicator_; }

    HowToPlayLayer() = default;
    ~HowToPlayLayer() override;

private:
    void touchEnded(float x);

    int currentPage_ = 1;
    float touchStartX_ = 0;
    float touchEndX_ = 0;
    bool running_ = false;
    engine::LayerColor* strip_ = nullptr;    // a child
    engine::Sprite* indicator_ = nullptr;    // a child, once entered
    engine::RefPtr<UIMenuLayer> tabBar_;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;  // registered while on screen
};

}  // namespace caucora
