#pragma once
// The frame of the lobby: a red top bar with the screen's title and the Campaign Cash, and a
// bottom tab bar with four tabs (games, settings, statistics, store). The menu scene creates
// it once, above every screen layer, and tells it which screen shows; the screen layers lay
// themselves out against its two bars.
//
// What shows, per screen (the title always changes):
//  - games list, store: the coins, the store shortcut over them, the tab bar;
//  - statistics, settings: only the tab bar;
//  - About, privacy policy, how to play: only the close button (back to the settings).

#include <string>

#include "app/CMSceneParent.hpp"
#include "lobby/MenuScreen.hpp"

namespace engine {
class Label;
class LayerColor;
class Menu;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class UIMenuLayer : public CMLayerParent {
public:
    static constexpr int kTopBarTag = 1001;
    static constexpr int kCoinsLabelTag = 1004;
    static constexpr int kBottomBarTag = 1005;
    static constexpr int kGamesTabTag = 1006;
    static constexpr int kStoreTabTag = 1007;
    static constexpr int kStatisticsTabTag = 1008;
    static constexpr int kSettingsTabTag = 1009;
    static constexpr int kTabMenuTag = 1010;
    static constexpr int kStoreShortcutTag = 1013;
    static constexpr int kTitleTag = 1014;
    static constexpr int kCoinsIconTag = 1015;
    static constexpr int kCloseTag = 1016;

    static UIMenuLayer* create();
    bool init() override;

    void hideDetailFromTopLayerAndChangeTitle(const std::string& title, MenuScreen screen);
    // Rewrites the coins label from the stored wallet.
    void updateCoinLabel();
    void menuCallBack(engine::Ref* sender);

    engine::LayerColor* getTopBar() const { return topBar_; }
    engine::Sprite* getBottomBar() const { return bottomBar_; }
    engine::Menu* getCloseMenu() const { return closeMenu_; }
    engine::Label* getTitleLabel() const { return title_; }

    UIMenuLayer() = default;
    ~UIMenuLayer() override = default;

private:
    void buildTopBar();
    void buildBottomBar();

    // Children (of the layer or of its bars); they live as long as the layer.
    engine::LayerColor* topBar_ = nullptr;
    engine::Sprite* bottomBar_ = nullptr;
    engine::Menu* closeMenu_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* coins_ = nullptr;
};

}  // namespace caucora
