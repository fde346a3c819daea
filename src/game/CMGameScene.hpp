#pragma once
// The question screen: the question layer (question, choices, clock) under the HUD (top
// bar, SuperPack bar, Campaign Cash bar), both built from copies of the start parameters
// when the scene is entered.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class CMGameLayer;
class CMHudGameLayer;

class CMGameScene : public CMSceneParent {
public:
    static constexpr int kHudZOrder = 50;
    static constexpr int kGameLayerZOrder = 10;

    static CMGameScene* create(const engine::ValueMap& parameters);
    bool init(const engine::ValueMap& parameters);
    void onEnter() override;

    const engine::ValueMap& getParameters() const { return parameters_; }
    // The layers, once the scene has been entered (children of the scene, which owns them).
    CMGameLayer* getGameLayer() const { return gameLayer_; }
    CMHudGameLayer* getHudLayer() const { return hudLayer_; }

private:
    engine::ValueMap parameters_;
    CMGameLayer* gameLayer_ = nullptr;
    CMHudGameLayer* hudLayer_ = nullptr;
};

}  // namespace caucora
