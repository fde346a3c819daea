#include "lobby/CMChallengeScene.hpp"

namespace caucora {

CMChallengeScene* CMChallengeScene::create() { return engine::createAutoreleased<CMChallengeScene>(); }

bool CMChallengeScene::init() {
    if (!CMSceneParent::init()) return false;
    setTag(kSceneTag);
    return true;
}

}  // namespace caucora
