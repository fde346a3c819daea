#pragma once
// The sign-up choice (e-mail or Facebook).

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class SignUpScene : public CMSceneParent {
public:
    static SignUpScene* create();
    bool init();

};

}  // namespace caucora
