#include "account/PasswordScene.hpp"

namespace caucora {

PasswordScene* PasswordScene::create(const engine::ValueMap& values, int registrationType) { return engine::createAutoreleased<PasswordScene>(values, registrationType); }

bool PasswordScene::init(const engine::ValueMap& values, int registrationType) {
    if (!CMSceneParent::init()) return false;
    values_ = values; registrationType_ = registrationType;
    return true;
}

}  // namespace caucora
