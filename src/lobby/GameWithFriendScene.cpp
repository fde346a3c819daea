#include "lobby/GameWithFriendScene.hpp"

namespace caucora {

GameWithFriendScene* GameWithFriendScene::create(const engine::ValueMap& values) { return engine::createAutoreleased<GameWithFriendScene>(values); }

bool GameWithFriendScene::init(const engine::ValueMap& values) {
    if (!CMSceneParent::init()) return false;
    values_ = values;
    setTag(kSceneTag);
    return true;
}

}  // namespace caucora
