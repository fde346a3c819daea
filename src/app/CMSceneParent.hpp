#pragma once
// The base of every scene of the game. On initialisation it takes the one shared node
// (SharedNode, through app/ScreenSeam.hpp) out of whatever scene holds it and into itself,
// so the shared node always
// lives in the scene on screen; when entered while the device is offline it shows the
// network-failure pop-up (app/OverlayTags.hpp), at most one at a time.
//
// Derived scenes call the base `init` and `onEnter` first.

#include "engine/Layer.hpp"
#include "engine/Scene.hpp"

namespace caucora {

class CMSceneParent : public engine::Scene {
public:
    static CMSceneParent* create();
    bool init() override;
    void onEnter() override;
};

// The base of every screen layer; it adds nothing to the engine's layer.
class CMLayerParent : public engine::Layer {
public:
    static CMLayerParent* create();
};

}  // namespace caucora
