/*
 * Puts the stored login flag into the shared User before the layer is created, so the start-up
 * chain begins with the login state already known.
 */
#include "account/SplashScene.hpp"

#include "account/SplashLayer.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "engine/UserDefault.hpp"

namespace caucora {

SplashScene* SplashScene::create(int touch3dAction) { return engine::createAutoreleased<SplashScene>(touch3dAction); }

bool SplashScene::init(int touch3dAction) {
    if (!CMSceneParent::init()) return false;
    touch3dAction_ = touch3dAction;
    setTag(kSceneTag);
    return true;
}

void SplashScene::onEnter() {
    CMSceneParent::onEnter();
    setTag(kSceneTag);
    User* user = User::shared();
    user->setUserLoginStatus(engine::UserDefault::getInstance()->getBoolForKey(keys::kLogin, false));
    if (user->getUserLoginStatus()) user->getUserDetails();
    // A later entry refreshes the login state above but keeps the first layer.
    if (layer_) return;
    layer_ = SplashLayer::create(touch3dAction_);
    if (layer_) addChild(layer_);
}

}  // namespace caucora
