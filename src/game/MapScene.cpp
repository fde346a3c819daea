#include "game/MapScene.hpp"

namespace caucora {

MapScene* MapScene::create() { return engine::createAutoreleased<MapScene>(); }

bool MapScene::init() {
    if (!CMSceneParent::init()) return false;
    return true;
}

}  // namespace caucora
