#pragma once
// Registration with an e-mail address.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class RegisterWithUsScene : public CMSceneParent {
public:
    static RegisterWithUsScene* create();
    bool init();

};

}  // namespace caucora
