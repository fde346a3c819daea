#include "account/RegisterWithUsScene.hpp"

namespace caucora {

RegisterWithUsScene* RegisterWithUsScene::create() { return engine::createAutoreleased<RegisterWithUsScene>(); }

bool RegisterWithUsScene::init() {
    if (!CMSceneParent::init()) return false;
    return true;
}

}  // namespace caucora
