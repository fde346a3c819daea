#include "account/SignUpScene.hpp"

namespace caucora {

SignUpScene* SignUpScene::create() { return engine::createAutoreleased<SignUpScene>(); }

bool SignUpScene::init() {
    if (!CMSceneParent::init()) return false;
    return true;
}

}  // namespace caucora
