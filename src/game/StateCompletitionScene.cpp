#include "game/StateCompletitionScene.hpp"

namespace caucora {

StateCompletitionScene* StateCompletitionScene::create(const engine::ValueMap& parameters) { return engine::createAutoreleased<StateCompletitionScene>(parameters); }

bool StateCompletitionScene::init(const engine::ValueMap& parameters) {
    if (!CMSceneParent::init()) return false;
    parameters_ = parameters;
    return true;
}

}  // namespace caucora
