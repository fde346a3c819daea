#pragma once
// The state-completion screen: built from the screen parameters (a copy is kept).

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class StateCompletitionScene : public CMSceneParent {
public:
    static StateCompletitionScene* create(const engine::ValueMap& parameters);
    bool init(const engine::ValueMap& parameters);

    const engine::ValueMap& getParameters() const { return parameters_; }

private:
    engine::ValueMap parameters_;
};

}  // namespace caucora
