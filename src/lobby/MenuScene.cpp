#include "lobby/MenuScene.hpp"

namespace caucora {

MenuScene* MenuScene::create(MenuScreen screen) { return engine::createAutoreleased<MenuScene>(screen); }

bool MenuScene::init(MenuScreen screen) {
    if (!CMSceneParent::init()) return false;
    screen_ = screen;
    setTag(kSceneTag);
    return true;
}

}  // namespace caucora
