/*
 * Wraps the result layer in a scene, keeping its own copy of the parameters because the layer is
 * created only on entering, after init has returned.
 */
#include "game/StateCompletitionScene.hpp"

#include "game/StateCompletitionLayer.hpp"

namespace caucora {

StateCompletitionScene* StateCompletitionScene::create(const engine::ValueMap& parameters) {
    return engine::createAutoreleased<StateCompletitionScene>(parameters);
}

bool StateCompletitionScene::init(const engine::ValueMap& parameters) {
    if (!CMSceneParent::init()) return false;
    parameters_ = parameters;
    return true;
}

void StateCompletitionScene::onEnter() {
    CMSceneParent::onEnter();
    // Entering again keeps the existing layer; if creating it failed, the next entry tries once
    // more.
    if (layer_) return;
    layer_ = StateCompletitionLayer::create(parameters_);
    if (layer_) addChild(layer_);
}

}  // namespace caucora
