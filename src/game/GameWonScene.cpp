#include "game/GameWonScene.hpp"

namespace caucora {

GameWonScene* GameWonScene::create(const engine::ValueMap& parameters, GameMode mode) { return engine::createAutoreleased<GameWonScene>(parameters, mode); }

bool GameWonScene::init(const engine::ValueMap& parameters, GameMode mode) {
    if (!CMSceneParent::init()) return false;
    parameters_ = parameters; mode_ = mode;
    return true;
}

}  // namespace caucora
