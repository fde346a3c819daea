/*
 * Keeps a copy of the values it is made with and, when first entered, hands them to a new
 * CandidateSelectionLayer, which becomes its child. A later entry finds the layer and leaves it
 * alone.
 */
#include "lobby/CandidateSelectionScene.hpp"

#include "lobby/CandidateSelectionLayer.hpp"

namespace caucora {

CandidateSelectionScene* CandidateSelectionScene::create(const engine::ValueMap& values) { return engine::createAutoreleased<CandidateSelectionScene>(values); }

bool CandidateSelectionScene::init(const engine::ValueMap& values) {
    if (!CMSceneParent::init()) return false;
    values_ = values;
    return true;
}

}  // namespace caucora

namespace caucora {

void CandidateSelectionScene::onEnter() {
    CMSceneParent::onEnter();
    if (layer_) return;
    layer_ = CandidateSelectionLayer::create(values_);
    if (layer_) addChild(layer_);
}

}  // namespace caucora
