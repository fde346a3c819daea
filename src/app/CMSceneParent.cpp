/*
 * Base scene and layer; the scene reports itself to screens() when made and on every entry.
 */
#include "app/CMSceneParent.hpp"

#include "app/ScreenSeam.hpp"

namespace caucora {

CMSceneParent* CMSceneParent::create() { return engine::createAutoreleased<CMSceneParent>(); }

bool CMSceneParent::init() {
    if (!engine::Scene::init()) return false;
    // Reached only after the base init succeeded.
    screens().sceneMade(*this);
    return true;
}

void CMSceneParent::onEnter() {
    engine::Scene::onEnter();
    screens().sceneEntered(*this);
}

CMLayerParent* CMLayerParent::create() { return engine::createAutoreleased<CMLayerParent>(); }

}  // namespace caucora
