#pragma once
// The lobby: one of seven screens under the UIMenuLayer's top bar and tab bar. Scene tag
// kSceneTag; the screen layer shown carries kScreenLayerTag.
//
// Other parts of the game enter the lobby by replacing the running scene with
// `MenuScene::create(screen)`. Inside the scene, `showLayerWithID` swaps the screen: the old
// screen layer is removed with clean-up and a new one built, so a screen shown again starts
// from scratch. Screens, titles and background tints:
//   1 games list ""            (255, 255, 255)     5 About "About"                (154, 154, 154)
//   2 store "Fundraising"      (137, 137, 137)     6 privacy "Privacy policy"     (255, 255, 255)
//   3 statistics "Statistics"  (255, 255, 255)     7 how to play "How to play"    (255, 255, 255)
//   4 settings "Settings"      (255, 255, 255)

#include "app/CMSceneParent.hpp"
#include "app/SceneTags.hpp"
#include "engine/Value.hpp"
#include "lobby/MenuScreen.hpp"

namespace engine {
class LayerColor;
}  // namespace engine

namespace caucora {

class HomeMenuLayer;
class UIMenuLayer;

class MenuScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = kMenuSceneTag;
    static constexpr int kScreenLayerTag = 100001;
    static constexpr int kTabBarZOrder = 50;

    static MenuScene* create(MenuScreen screen);
    bool init(MenuScreen screen);
    void onEnter() override;

    // Shows screen `id` in place of the current one (ids outside 1-7 only remove it).
    void showLayerWithID(int id);
    // Builds and shows the layer of screen `id` (1-7; others do nothing).
    void createAndAddLayerToMap(int id);

    // The screen the scene was created with.
    MenuScreen getInitialScreen() const { return initialScreen_; }
    // The screen shown now (picture deliveries and reloads depend on it).
    MenuScreen getCurrentScreen() const { return currentScreen_; }
    UIMenuLayer* getTabBar() const { return tabBar_; }
    engine::LayerColor* getBackground() const { return background_; }
    // The screen layer shown now (kScreenLayerTag), or nullptr.
    engine::Node* getScreenLayer() const { return getChildByTag(kScreenLayerTag); }
    // The games list when it is the screen shown, else nullptr.
    HomeMenuLayer* getHomeMenuLayer() const;

    // The menu scene on screen, if the running scene is one.
    static MenuScene* onScreen();
    // Back from the background: the games list, if it is on screen, loads its games again.
    static void reloadGamesListIfShown();
    // A push notification about a game: the games list, if it is on screen, is built anew
    // (which loads its games again).
    static void showGamesListAgainIfShown();

    MenuScene() = default;
    ~MenuScene() override = default;

private:
    engine::LayerColor* background_ = nullptr;  // first child
    UIMenuLayer* tabBar_ = nullptr;             // child, from the first entry on
    MenuScreen initialScreen_ = kMenuScreenGamesList;
    MenuScreen currentScreen_ = kMenuScreenGamesList;
};

}  // namespace caucora
