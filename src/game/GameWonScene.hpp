#pragma once
// The game-won screen of either mode: built from the screen parameters (copied) and the mode.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"
#include "game/GameMode.hpp"

namespace caucora {

class GameWonScene : public CMSceneParent {
public:
    static GameWonScene* create(const engine::ValueMap& parameters, GameMode mode);
    bool init(const engine::ValueMap& parameters, GameMode mode);

    const engine::ValueMap& getParameters() const { return parameters_; }
    GameMode getMode() const { return mode_; }

private:
    engine::ValueMap parameters_;
    GameMode mode_ = kGameModeFullPrimary;
};

}  // namespace caucora
