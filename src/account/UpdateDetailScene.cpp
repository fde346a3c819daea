#include "account/UpdateDetailScene.hpp"

namespace caucora {

UpdateDetailScene* UpdateDetailScene::create() { return engine::createAutoreleased<UpdateDetailScene>(); }

bool UpdateDetailScene::init() {
    if (!CMSceneParent::init()) return false;
    return true;
}

}  // namespace caucora
