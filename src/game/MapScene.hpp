#pragma once
// The primary map. Callers fill CMCurrentGameData first.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class MapScene : public CMSceneParent {
public:
    static MapScene* create();
    bool init();

};

}  // namespace caucora
