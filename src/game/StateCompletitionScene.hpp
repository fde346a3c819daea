#pragma once
// The state-completion screen: built from the screen parameters (a copy is kept); when it is
// entered it builds its StateCompletitionLayer from them.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class StateCompletitionLayer;

class StateCompletitionScene : public CMSceneParent {
public:
    static StateCompletitionScene* create(const engine::ValueMap& parameters);
    bool init(const engine::ValueMap& parameters);
    void onEnter() override;

    const engine::ValueMap& getParameters() const { return parameters_; }
    // The screen's layer once the scene has been entered, else nullptr.
    StateCompletitionLayer* getLayer() const { return layer_; }

private:
    engine::ValueMap parameters_;
    StateCompletitionLayer* layer_ = nullptr;  // child of this scene
};

}  // namespace caucora
