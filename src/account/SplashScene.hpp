#pragma once
// The splash: the start-up chain. Built with the quick-action code. Scene tag 55555.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class SplashScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = 55555;
    static SplashScene* create(int touch3dAction);
    bool init(int touch3dAction);

    int getTouch3dAction() const { return touch3dAction_; }

private:
    int touch3dAction_ = 0;
};

}  // namespace caucora
