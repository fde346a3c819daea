/*
 * Hosts the map screen by creating its MapLayer on entry.
 */
#include "game/MapScene.hpp"

#include "game/MapLayer.hpp"

namespace caucora {

MapScene* MapScene::create() { return engine::createAutoreleased<MapScene>(); }

bool MapScene::init() { return CMSceneParent::init(); }

void MapScene::onEnter() {
    CMSceneParent::onEnter();
    // A second entry keeps the existing layer instead of stacking another.
    if (layer_) return;
    layer_ = MapLayer::create();
    if (layer_) addChild(layer_);
}

}  // namespace caucora
