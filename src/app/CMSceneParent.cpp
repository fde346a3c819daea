#include "app/CMSceneParent.hpp"

namespace caucora {
namespace {
CMSceneParent::Hooks& hooks() {
    static CMSceneParent::Hooks installed;
    return installed;
}
}  // namespace

void CMSceneParent::setHooks(Hooks newHooks) { hooks() = std::move(newHooks); }

CMSceneParent* CMSceneParent::create() { return engine::createAutoreleased<CMSceneParent>(); }

bool CMSceneParent::init() {
    if (!engine::Scene::init()) return false;
    if (hooks().initialised) hooks().initialised(this);
    return true;
}

void CMSceneParent::onEnter() {
    engine::Scene::onEnter();
    if (hooks().entered) hooks().entered(this);
}

CMLayerParent* CMLayerParent::create() { return engine::createAutoreleased<CMLayerParent>(); }

}  // namespace caucora
