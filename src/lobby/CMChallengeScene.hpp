#pragma once
// The create-game screen. Scene tag 66666.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class CMChallengeScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = 66666;
    static CMChallengeScene* create();
    bool init();

};

}  // namespace caucora
