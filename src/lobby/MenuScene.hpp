#pragma once
// The lobby: one of seven screens under a top bar and a tab bar. Scene tag 11111.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"
#include "lobby/MenuScreen.hpp"

namespace caucora {

class MenuScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = 11111;
    static MenuScene* create(MenuScreen screen);
    bool init(MenuScreen screen);

    // The screen the scene was created with.
    MenuScreen getInitialScreen() const { return screen_; }
    // The screen shown now (picture deliveries depend on it); switching screens updates it.
    MenuScreen getCurrentScreen() const { return screen_; }

private:
    MenuScreen screen_ = kMenuScreenGamesList;
};

}  // namespace caucora
