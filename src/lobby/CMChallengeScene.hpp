#pragma once
// The create-game screen. Scene tag kSceneTag.

#include "app/CMSceneParent.hpp"
#include "app/SceneTags.hpp"
#include "engine/Value.hpp"

namespace caucora {

class CMChallengeLayer;

class CMChallengeScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = kChallengeSceneTag;
    static CMChallengeScene* create();
    bool init() override;
    // Builds the screen's layer the first time the scene is entered.
    void onEnter() override;
    CMChallengeLayer* getLayer() const { return layer_; }

private:
    CMChallengeLayer* layer_ = nullptr;  // child
};

}  // namespace caucora
