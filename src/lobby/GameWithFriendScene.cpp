/*
 * Takes a copy of the values and the friends scene's tag at creation, and on first entry passes
 * the values to a new GameWithFriendLayer; later entries keep that layer.
 */
#include "lobby/GameWithFriendScene.hpp"

#include "lobby/GameWithFriendLayer.hpp"

namespace caucora {

GameWithFriendScene* GameWithFriendScene::create(const engine::ValueMap& values) { return engine::createAutoreleased<GameWithFriendScene>(values); }

bool GameWithFriendScene::init(const engine::ValueMap& values) {
    if (!CMSceneParent::init()) return false;
    values_ = values;
    setTag(kSceneTag);
    return true;
}

}  // namespace caucora

namespace caucora {

void GameWithFriendScene::onEnter() {
    CMSceneParent::onEnter();
    if (layer_) return;
    layer_ = GameWithFriendLayer::create(values_);
    if (layer_) addChild(layer_);
}

}  // namespace caucora
