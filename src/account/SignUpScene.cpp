#include "account/SignUpScene.hpp"

#include "account/SignUpLayer.hpp"

namespace caucora {

SignUpScene* SignUpScene::create() { return engine::createAutoreleased<SignUpScene>(); }

bool SignUpScene::init() { return CMSceneParent::init(); }

void SignUpScene::onEnter() {
    CMSceneParent::onEnter();
    if (layer_) return;
    layer_ = SignUpLayer::create();
    if (layer_) addChild(layer_);
}

SignUpLayer* SignUpScene::getLayer() const {
    // Compared, not dereferenced: a layer that handed over may be gone.
    for (engine::Node* child : getChildren()) {
        if (child == layer_) return layer_;
    }
    return nullptr;
}

}  // namespace caucora
