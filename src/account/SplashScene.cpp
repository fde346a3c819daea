#include "account/SplashScene.hpp"

namespace caucora {

SplashScene* SplashScene::create(int touch3dAction) { return engine::createAutoreleased<SplashScene>(touch3dAction); }

bool SplashScene::init(int touch3dAction) {
    if (!CMSceneParent::init()) return false;
    touch3dAction_ = touch3dAction;
    setTag(kSceneTag);
    return true;
}

}  // namespace caucora
