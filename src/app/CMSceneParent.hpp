#pragma once
// The base of every scene of the game. On initialisation it takes the one shared node into
// itself, so the shared node always lives in the scene on screen; when entered while the
// device is offline it shows the network-failure pop-up (tag 12345), at most one at a time.

#include <functional>

#include "engine/Layer.hpp"
#include "engine/Scene.hpp"

namespace caucora {

class CMSceneParent : public engine::Scene {
public:
    static constexpr int kNetworkFailurePopUpTag = 12345;

    static CMSceneParent* create();
    bool init() override;
    void onEnter() override;

    // The server channel plugs in here: what to do when a scene is initialised (adopt the
    // shared node) and when it is entered (offline pop-up). Empty hooks do nothing.
    struct Hooks {
        std::function<void(CMSceneParent*)> initialised;
        std::function<void(CMSceneParent*)> entered;
    };
    static void setHooks(Hooks hooks);
};

// The base of every screen layer; it adds nothing to the engine's layer.
class CMLayerParent : public engine::Layer {
public:
    static CMLayerParent* create();
};

}  // namespace caucora
