#pragma once
// The primary map, where every turn begins. Callers fill CMCurrentGameData first, then
// replace the running scene with it; the scene builds its MapLayer when it is entered.

#include "app/CMSceneParent.hpp"

namespace caucora {

class MapLayer;

class MapScene : public CMSceneParent {
public:
    static MapScene* create();
    bool init() override;
    void onEnter() override;

    // The screen's layer once the scene has been entered, else nullptr.
    MapLayer* getMapLayer() const { return layer_; }

private:
    MapLayer* layer_ = nullptr;  // child of this scene
};

}  // namespace caucora
