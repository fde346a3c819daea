#include "game/CMGameScene.hpp"

#include "engine/UserDefault.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMHudGameLayer.hpp"

namespace caucora {

CMGameScene* CMGameScene::create(const engine::ValueMap& parameters) { return engine::createAutoreleased<CMGameScene>(parameters); }

bool CMGameScene::init(const engine::ValueMap& parameters) {
    if (!CMSceneParent::init()) return false;
    parameters_ = parameters;
    return true;
}

void CMGameScene::onEnter() {
    CMSceneParent::onEnter();
    if (gameLayer_) return;  // built on the first entry
    // Building the visit writes some thirty stored settings (the saved turn, the question and
    // its choices, the on-screen flag): one commit for all of them.
    engine::UserDefault::Batch batch;
    // The HUD goes in first: the question layer lays itself out against the HUD's bars.
    hudLayer_ = CMHudGameLayer::create(parameters_);
    gameLayer_ = CMGameLayer::create(parameters_);
    if (!hudLayer_ || !gameLayer_) return;
    hudLayer_->setSuperPackTarget(gameLayer_);
    gameLayer_->setHudLayer(hudLayer_);
    addChild(hudLayer_, kHudZOrder);
    addChild(gameLayer_, kGameLayerZOrder);
}

}  // namespace caucora
