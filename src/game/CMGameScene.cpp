#include "game/CMGameScene.hpp"

namespace caucora {

CMGameScene* CMGameScene::create(const engine::ValueMap& parameters) { return engine::createAutoreleased<CMGameScene>(parameters); }

bool CMGameScene::init(const engine::ValueMap& parameters) {
    if (!CMSceneParent::init()) return false;
    parameters_ = parameters;
    return true;
}

}  // namespace caucora
