#pragma once
// The game-won screen of either mode: built from the screen parameters (copied) and the mode.
// When entered it loads the "Animation" sprite sheet (confetti, rosette, score board) and
// builds its GameWonLayer; when left it unloads the sheet.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"
#include "game/GameMode.hpp"

namespace caucora {

class GameWonLayer;

class GameWonScene : public CMSceneParent {
public:
    static constexpr const char* kAnimationSheet = "Animation";

    static GameWonScene* create(const engine::ValueMap& parameters, GameMode mode);
    bool init(const engine::ValueMap& parameters, GameMode mode);
    void onEnter() override;
    void onExit() override;

    const engine::ValueMap& getParameters() const { return parameters_; }
    GameMode getMode() const { return mode_; }
    // The screen's layer once the scene has been entered, else nullptr.
    GameWonLayer* getLayer() const { return layer_; }

private:
    engine::ValueMap parameters_;
    GameMode mode_ = kGameModeFullPrimary;
    GameWonLayer* layer_ = nullptr;  // child of this scene
};

}  // namespace caucora
