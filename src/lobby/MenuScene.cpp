/*
 * Hosts one lobby screen at a time under a shared frame of top bar and tab bar. init only records
 * the wanted screen; onEnter creates the frame and then shows that screen, since the screen layers
 * are handed the frame when they are built. Each change goes through showLayerWithID, which
 * removes the old layer and lets createAndAddLayerToMap build the new one, set the background tint
 * and tell the frame its title. The static helpers start from the running scene and do nothing
 * when that is not a MenuScene.
 */
#include "lobby/MenuScene.hpp"

#include "account/PrivacyPolicyLayer.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Layer.hpp"
#include "lobby/AboutLayer.hpp"
#include "lobby/HomeMenuLayer.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "menus/HowToPlayLayer.hpp"
#include "menus/SettingMenuLayer.hpp"
#include "menus/StatMenuLayer.hpp"
#include "menus/StoreMenuLayer.hpp"

namespace caucora {
namespace {

struct ScreenLook {
    const char* title;
    engine::Color3B tint;
};

// The title goes to the top bar and the tint to the background layer. An id without a case gets an
// empty title and white.
ScreenLook lookOf(int id) {
    switch (id) {
        case kMenuScreenStore: return {"Fundraising", {137, 137, 137}};
        case kMenuScreenStatistics: return {"Statistics", {255, 255, 255}};
        case kMenuScreenSettings: return {"Settings", {255, 255, 255}};
        case kMenuScreenAbout: return {"About", {154, 154, 154}};
        case kMenuScreenPrivacyPolicy: return {"Privacy policy", {255, 255, 255}};
        case kMenuScreenHowToPlay: return {"How to play", {255, 255, 255}};
        default: return {"", {255, 255, 255}};
    }
}

// The layer of a screen, handed the tab bar (the privacy page takes only the top bar).
template <typename ScreenLayer>
CMLayerParent* withTabBar(UIMenuLayer* tabBar) {
    // A failed create passes through as nullptr, which createAndAddLayerToMap takes as nothing to
    // show.
    ScreenLayer* layer = ScreenLayer::create();
    if (layer) layer->setTabBar(tabBar);
    return layer;
}

CMLayerParent* createScreenLayer(int id, UIMenuLayer* tabBar) {
    switch (id) {
        case kMenuScreenGamesList: return withTabBar<HomeMenuLayer>(tabBar);
        case kMenuScreenStore: return withTabBar<StoreMenuLayer>(tabBar);
        case kMenuScreenStatistics: return withTabBar<StatMenuLayer>(tabBar);
        case kMenuScreenSettings: return withTabBar<SettingMenuLayer>(tabBar);
        case kMenuScreenAbout: return withTabBar<AboutLayer>(tabBar);
        case kMenuScreenPrivacyPolicy: {
            PrivacyPolicyLayer* layer = PrivacyPolicyLayer::create();
            // The privacy page is not a withTabBar case because it takes the bar itself through
            // another setter.
            if (layer && tabBar) layer->setTopBarLayer(tabBar->getTopBar());
            return layer;
        }
        case kMenuScreenHowToPlay: return withTabBar<HowToPlayLayer>(tabBar);
        default: return nullptr;
    }
}

}  // namespace

MenuScene* MenuScene::create(MenuScreen screen) { return engine::createAutoreleased<MenuScene>(screen); }

bool MenuScene::init(MenuScreen screen) {
    if (!CMSceneParent::init()) return false;
    background_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    // Drawn at -1, below the screen layer at 0 and the frame at kTabBarZOrder.
    addChild(background_, -1);
    setTag(kSceneTag);
    initialScreen_ = screen;
    currentScreen_ = screen;
    return true;
}

void MenuScene::onEnter() {
    CMSceneParent::onEnter();
    // The frame is made on the first entry and kept on later ones. It has to exist before the next
    // call, which passes it to the screen layer.
    if (!tabBar_) {
        tabBar_ = UIMenuLayer::create();
        addChild(tabBar_, kTabBarZOrder);
    }
    // Entering the scene again goes back to the screen it was created with, even if another tab
    // was open when it was left.
    showLayerWithID(initialScreen_);
}

void MenuScene::showLayerWithID(int id) {
    getEventDispatcher()->removeEventListenersForTarget(this, false);
    while (engine::Node* old = getChildByTag(kScreenLayerTag)) removeChild(old, true);
    createAndAddLayerToMap(id);
}

void MenuScene::createAndAddLayerToMap(int id) {
    // An id such as 8 stops here, after showLayerWithID has taken the old layer away. Title, tint
    // and currentScreen_ then keep their former values.
    if (id < kMenuScreenGamesList || id > kMenuScreenHowToPlay) return;
    const ScreenLook look = lookOf(id);
    CMLayerParent* layer = createScreenLayer(id, tabBar_);
    if (!layer) return;
    // The tag is what showLayerWithID and getScreenLayer search for; without it the layer would
    // stay in place under the next screen.
    layer->setTag(kScreenLayerTag);
    background_->setColor(look.tint);
    addChild(layer, 0);
    if (tabBar_) tabBar_->hideDetailFromTopLayerAndChangeTitle(look.title, static_cast<MenuScreen>(id));
    currentScreen_ = static_cast<MenuScreen>(id);
}

HomeMenuLayer* MenuScene::getHomeMenuLayer() const {
    if (currentScreen_ != kMenuScreenGamesList) return nullptr;
    // The cast also covers the case where currentScreen_ still says games list but no layer is
    // present: a null layer gives nullptr.
    return dynamic_cast<HomeMenuLayer*>(getScreenLayer());
}

MenuScene* MenuScene::onScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getTag() != kSceneTag) return nullptr;
    return dynamic_cast<MenuScene*>(scene);
}

void MenuScene::reloadGamesListIfShown() {
    MenuScene* scene = onScreen();
    if (!scene) return;
    // The list's existing layer is kept and asked to load again, unlike showGamesListAgainIfShown,
    // which replaces it.
    if (HomeMenuLayer* games = scene->getHomeMenuLayer()) games->callWhenVisible();
}

void MenuScene::showGamesListAgainIfShown() {
    MenuScene* scene = onScreen();
    if (scene && scene->getCurrentScreen() == kMenuScreenGamesList) scene->showLayerWithID(kMenuScreenGamesList);
}

}  // namespace caucora
