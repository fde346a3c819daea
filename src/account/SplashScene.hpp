#pragma once
// The splash: the first scene of the launch, built with the quick-action code. Scene tag
// kSceneTag. When entered it restores the logged-in state from the stored settings (the whole
// profile when logged in) and shows the SplashLayer, which runs the start-up chain.

#include "app/CMSceneParent.hpp"
#include "app/SceneTags.hpp"
#include "engine/Value.hpp"

namespace caucora {

class SplashLayer;

class SplashScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = kSplashSceneTag;
    static SplashScene* create(int touch3dAction);
    bool init(int touch3dAction);

    void onEnter() override;

    int getTouch3dAction() const { return touch3dAction_; }
    // The layer, once the scene has been entered.
    SplashLayer* getLayer() const { return layer_; }

private:
    int touch3dAction_ = 0;
    SplashLayer* layer_ = nullptr;  // a child, once entered
};

}  // namespace caucora
