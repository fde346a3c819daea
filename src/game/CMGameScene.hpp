#pragma once
// The question screen: built from the question start parameters (a copy is kept).

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class CMGameScene : public CMSceneParent {
public:
    static CMGameScene* create(const engine::ValueMap& parameters);
    bool init(const engine::ValueMap& parameters);

    const engine::ValueMap& getParameters() const { return parameters_; }

private:
    engine::ValueMap parameters_;
};

}  // namespace caucora
