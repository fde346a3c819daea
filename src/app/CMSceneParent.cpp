#include "app/CMSceneParent.hpp"

#include "account/PopUpLayer.hpp"
#include "net/SharedNode.hpp"

namespace caucora {

CMSceneParent* CMSceneParent::create() { return engine::createAutoreleased<CMSceneParent>(); }

bool CMSceneParent::init() {
    if (!engine::Scene::init()) return false;
    SharedNode* shared = SharedNode::getInstance();
    // Without clean-up: the node goes on working in its new scene.
    if (shared->getParent()) shared->removeFromParentAndCleanup(false);
    addChild(shared);
    return true;
}

void CMSceneParent::onEnter() {
    engine::Scene::onEnter();
    if (SharedNode::getInstance()->getNetworkStatus() || getChildByTag(kNetworkFailurePopUpTag)) return;
    if (PopUpLayer* popUp = PopUpLayer::create(kPopUpNetworkFailure)) {
        addChild(popUp, kNetworkFailurePopUpZOrder, kNetworkFailurePopUpTag);
    }
}

CMLayerParent* CMLayerParent::create() { return engine::createAutoreleased<CMLayerParent>(); }

}  // namespace caucora
