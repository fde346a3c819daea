#pragma once
// The profile details form.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class UpdateDetailScene : public CMSceneParent {
public:
    static UpdateDetailScene* create();
    bool init();

};

}  // namespace caucora
