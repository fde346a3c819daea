/*
 * Holds the request values and the mode until the scene is entered, then builds the PasswordLayer
 * from them; the layer may later take itself off, so getLayer looks for it among the children.
 */
#include "account/PasswordScene.hpp"

#include "account/PasswordLayer.hpp"

namespace caucora {

PasswordScene* PasswordScene::create(const engine::ValueMap& values, int registrationType) {
    return engine::createAutoreleased<PasswordScene>(values, registrationType);
}

bool PasswordScene::init(const engine::ValueMap& values, int registrationType) {
    if (!CMSceneParent::init()) return false;
    values_ = values;
    registrationType_ = registrationType;
    return true;
}

void PasswordScene::onEnter() {
    CMSceneParent::onEnter();
    // The pointer is not cleared when the layer leaves, so entering again adds no second one.
    if (layer_) return;
    layer_ = PasswordLayer::create(values_, registrationType_);
    if (layer_) addChild(layer_);
}

PasswordLayer* PasswordScene::getLayer() const {
    // Compared, not dereferenced: a layer that handed over may be gone.
    for (engine::Node* child : getChildren()) {
        if (child == layer_) return layer_;
    }
    return nullptr;
}

}  // namespace caucora
