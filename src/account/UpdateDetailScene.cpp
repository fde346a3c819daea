#include "account/UpdateDetailScene.hpp"

#include "account/UpdateDetailLayer.hpp"

namespace caucora {

UpdateDetailScene* UpdateDetailScene::create() { return engine::createAutoreleased<UpdateDetailScene>(); }

bool UpdateDetailScene::init() { return CMSceneParent::init(); }

void UpdateDetailScene::onEnter() {
    CMSceneParent::onEnter();
    if (layer_) return;
    layer_ = UpdateDetailLayer::create();
    if (layer_) addChild(layer_);
}

UpdateDetailLayer* UpdateDetailScene::getLayer() const {
    // Compared, not dereferenced: a layer that handed over may be gone.
    for (engine::Node* child : getChildren()) {
        if (child == layer_) return layer_;
    }
    return nullptr;
}

}  // namespace caucora
