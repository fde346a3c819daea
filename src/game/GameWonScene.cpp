/*
 * Shows the end of a game: init only keeps copies of the parameters and the mode, and entering
 * loads the sprite sheet before it creates the layer, so that the sheet's frames are in the cache
 * when the layer draws.
 */
#include "game/GameWonScene.hpp"

#include "app/Utility.hpp"
#include "game/GameWonLayer.hpp"

namespace caucora {

GameWonScene* GameWonScene::create(const engine::ValueMap& parameters, GameMode mode) {
    return engine::createAutoreleased<GameWonScene>(parameters, mode);
}

bool GameWonScene::init(const engine::ValueMap& parameters, GameMode mode) {
    if (!CMSceneParent::init()) return false;
    parameters_ = parameters;
    mode_ = mode;
    return true;
}

void GameWonScene::onEnter() {
    CMSceneParent::onEnter();
    if (layer_) return;
    Utility::loadSpriteCache(kAnimationSheet);
    layer_ = GameWonLayer::create(parameters_, mode_);
    if (layer_) addChild(layer_);
}

void GameWonScene::onExit() {
    CMSceneParent::onExit();
    Utility::removeSpriteCache(kAnimationSheet);
}

}  // namespace caucora
