/*
 * Tags the scene as it is made but leaves the layer to onEnter, where a layer once made is kept
 * for later entries.
 */
#include "lobby/CMChallengeScene.hpp"

#include "lobby/CMChallengeLayer.hpp"

namespace caucora {

CMChallengeScene* CMChallengeScene::create() { return engine::createAutoreleased<CMChallengeScene>(); }

bool CMChallengeScene::init() {
    if (!CMSceneParent::init()) return false;
    setTag(kSceneTag);
    return true;
}

void CMChallengeScene::onEnter() {
    CMSceneParent::onEnter();
    if (layer_) return;
    layer_ = CMChallengeLayer::create();
    if (layer_) addChild(layer_);
}

}  // namespace caucora
