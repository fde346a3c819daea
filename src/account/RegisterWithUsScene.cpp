/*
 * Builds the layer when the scene is first entered and keeps it on later entries. The stored
 * pointer can outlast the child, so the getter looks for it among the children before returning
 * it.
 */
#include "account/RegisterWithUsScene.hpp"

#include "account/RegisterWithUsLayer.hpp"

namespace caucora {

RegisterWithUsScene* RegisterWithUsScene::create() { return engine::createAutoreleased<RegisterWithUsScene>(); }

bool RegisterWithUsScene::init() { return CMSceneParent::init(); }

void RegisterWithUsScene::onEnter() {
    CMSceneParent::onEnter();
    if (layer_) return;
    layer_ = RegisterWithUsLayer::create();
    if (layer_) addChild(layer_);
}

RegisterWithUsLayer* RegisterWithUsScene::getLayer() const {
    // Compared, not dereferenced: a layer that handed over may be gone.
    for (engine::Node* child : getChildren()) {
        if (child == layer_) return layer_;
    }
    return nullptr;
}

}  // namespace caucora
