/*
 * Draws the lobby's two bars and turns taps on them into screen changes. init builds the bottom
 * bar and then the top bar, and the pointers kept from that are used later to show, hide and
 * rewrite the parts. Control runs in a circle: a button calls menuCallBack, which picks a screen
 * by the button's tag and asks the running MenuScene for it, and the scene calls back into
 * hideDetailFromTopLayerAndChangeTitle with the new title. The layer itself stays in place while
 * the screens below it are swapped, so a button's callback can safely outlast the screen it
 * closes.
 */
#include "lobby/UIMenuLayer.hpp"

#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "lobby/LobbyUi.hpp"
#include "lobby/MenuScene.hpp"

namespace caucora {
namespace {

const engine::Color4B kTopBarColour(222, 12, 0, 255);
const engine::Color4B kTabColour(1, 47, 66, 255);

// A tab-bar button: two navy layers of `size`, the icon frame at its centre.
engine::MenuItemSprite* tabButton(const engine::Size& size, const char* icon, int tag, lobby::ButtonCallback callback) {
    // Both looks have the same colour, so pressing a tab does not change its appearance.
    auto* item = engine::MenuItemSprite::create(engine::LayerColor::create(kTabColour, size.width, size.height),
                                                engine::LayerColor::create(kTabColour, size.width, size.height),
                                                std::move(callback));
    if (!item) return nullptr;
    item->setTag(tag);
    // A null icon gives a bare coloured button, which the store shortcut uses. A frame that is not
    // found gives the same result, and the button still works.
    if (icon) {
        if (engine::Sprite* picture = Utility::getSpriteFromCache(icon)) {
            picture->setPosition(size.width / 2, size.height / 2);
            item->addChild(picture, 1);
        }
    }
    return item;
}

}  // namespace

UIMenuLayer* UIMenuLayer::create() { return engine::createAutoreleased<UIMenuLayer>(); }

bool UIMenuLayer::init() {
    if (!CMLayerParent::init()) return false;
    // The tab bar first: the store shortcut in the top bar is as tall as it.
    buildBottomBar();
    buildTopBar();
    return true;
}

void UIMenuLayer::buildBottomBar() {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    bottomBar_ = Utility::getSpriteFromCache("BottomImage.png");
    if (!bottomBar_) {
        // Without the picture the bar still takes its place, so the screens can lay out.
        bottomBar_ = engine::Sprite::create();
        // A tenth of the visible height stands in for the picture's height: 100 points on a screen
        // 1000 high.
        bottomBar_->setContentSize(engine::Size(visible.width, 0.1f * visible.height));
    }
    const engine::Size bar = bottomBar_->getContentSize();
    // The position is that of the bar's centre, so half its size is added to bring its lower left
    // corner to the visible origin.
    bottomBar_->setPosition(origin.x + bar.width / 2, origin.y + bar.height / 2);
    addChild(bottomBar_, 0, kBottomBarTag);

    // Each tab is slightly narrower than a quarter of the screen. With a screen and bar 640 wide,
    // a tab is 147.2 wide and the centres are 160 apart, which leaves gaps of 12.8.
    const engine::Size tab(visible.width * 0.23f, bar.height);
    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };
    struct Tab {
        int tag;
        const char* icon;
        float x;
    };
    // The fractions are the centres of four equal quarters of the bar: 80, 240, 400 and 560 on a
    // bar 640 wide. The order here is the order from left to right, and the tag decides what
    // menuCallBack does.
    const Tab tabs[] = {{kGamesTabTag, "home.png", 0.125f},
                        {kSettingsTabTag, "setting.png", 0.375f},
                        {kStatisticsTabTag, "stats.png", 0.625f},
                        {kStoreTabTag, "shop.png", 0.875f}};
    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    for (const Tab& t : tabs) {
        engine::MenuItemSprite* item = tabButton(tab, t.icon, t.tag, callback);
        // A tab that could not be made leaves its place empty; the others keep theirs because each
        // has a fixed fraction.
        if (!item) continue;
        item->setPosition(t.x * bar.width, bar.height / 2);
        menu->addChild(item);
    }
    bottomBar_->addChild(menu, 50, kTabMenuTag);
}

void UIMenuLayer::buildTopBar() {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    const float height = visible.height * 0.085f;
    topBar_ = engine::LayerColor::create(kTopBarColour, visible.width, height);
    topBar_->setPosition(origin.x, visible.height - height);
    addChild(topBar_, 1, kTopBarTag);
    const engine::Size bar = topBar_->getContentSize();

    // A blank text holds the place until the scene reports the first screen and its title.
    title_ = lobby::createLabel(" ", "Lato-Black.ttf", 40);
    if (title_) {
        title_->setPosition(bar.width / 2, bar.height / 2);
        topBar_->addChild(title_, 1, kTitleTag);
    }

    engine::Vec2 iconAt(0.75f * bar.width, bar.height / 2);
    // Stays 0 when the icon is missing, so the label and the shortcut below are then laid out from
    // the icon's centre point.
    float iconWidth = 0;
    if (engine::Sprite* icon = Utility::getSpriteFromCache("Coins.png")) {
        icon->setPosition(iconAt);
        iconWidth = icon->getContentSize().width;
        topBar_->addChild(icon, 1, kCoinsIconTag);
    }
    coins_ = lobby::createLabel(engine::formatString("%i", Utility::getCoins()), "Lato-Black.ttf", 40);
    if (coins_) {
        // Anchored at its left edge, the number grows to the right and does not run into the icon
        // as it gets longer.
        coins_->setAnchorPoint(engine::Vec2(0, 0.5f));
        coins_->setPosition(iconAt.x + iconWidth / 2, iconAt.y);
        topBar_->addChild(coins_, 1, kCoinsLabelTag);
    }

    // Invisible but touchable, over the coins.
    const engine::Size shortcutSize(visible.width * 0.23f, bottomBar_->getContentSize().height);
    if (engine::MenuItemSprite* shortcut =
            tabButton(shortcutSize, nullptr, kStoreShortcutTag, [this](engine::Ref* sender) { menuCallBack(sender); })) {
        // Lines up the shortcut's left edge with the icon's. On a bar 640 wide with an icon 40
        // wide, the icon starts at 460; a shortcut of 147.2 gets its centre at 533.6 and reaches
        // from 460 to 607.2, over icon and number.
        shortcut->setPosition(iconAt.x - iconWidth / 2 + shortcutSize.width / 2, bar.height / 2);
        auto* menu = engine::Menu::createWithItem(shortcut);
        menu->setPosition(0, 0);
        menu->setOpacity(0);
        topBar_->addChild(menu, 2);
    }

    closeMenu_ = engine::Menu::create();
    closeMenu_->setPosition(0, 0);
    if (engine::MenuItemSprite* close =
            lobby::createFrameButton("CloseImage.png", kCloseTag, [this](engine::Ref* sender) { menuCallBack(sender); })) {
        const engine::Size button = close->getContentSize();
        // The gap to the right edge equals the gap above and below the button. For a bar of 640 by
        // 85 and a button of 45 by 45 that gap is 20, so the centre lies at 597.5 and the button
        // ends at 620.
        close->setPosition(bar.width - (button.width / 2 + (bar.height - button.height) / 2), bar.height / 2);
        closeMenu_->addChild(close);
    }
    // The menu bears the same tag as the button inside it. They have different parents, so a
    // search by tag among one node's children does not mix them up.
    topBar_->addChild(closeMenu_, 3, kCloseTag);
}

void UIMenuLayer::hideDetailFromTopLayerAndChangeTitle(const std::string& title, MenuScreen screen) {
    // Done before the switch, so the title changes even for a screen without a case, which then
    // leaves the visible parts as they were.
    if (title_) title_->setString(title);
    bool showDetails = false;
    bool showBottomBar = false;
    bool showClose = false;
    switch (screen) {
        case kMenuScreenGamesList:
        case kMenuScreenStore:
            showDetails = showBottomBar = true;
            break;
        case kMenuScreenStatistics:
        case kMenuScreenSettings:
            showBottomBar = true;
            break;
        case kMenuScreenAbout:
        case kMenuScreenPrivacyPolicy:
        case kMenuScreenHowToPlay:
            showClose = true;
            break;
        default:
            return;
    }
    // Goes over the bar's children instead of naming them, so the coin icon, the coin label and
    // the shortcut's menu are switched together, as is anything added to the bar later.
    for (engine::Node* child : topBar_->getChildren()) {
        if (child != title_) child->setVisible(showDetails);
    }
    // Has to follow the loop, which has just set the close menu to showDetails as well. On the
    // games list the loop shows it and this line hides it again; on About it is the other way
    // round.
    closeMenu_->setVisible(showClose);
    bottomBar_->setVisible(showBottomBar);
}

void UIMenuLayer::updateCoinLabel() {
    if (coins_) coins_->setString(engine::formatString("%i", Utility::getCoins()));
}

void UIMenuLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    // The scene is looked up at each tap and not stored. When another kind of scene is running,
    // the tap makes its sound and has no further effect.
    auto* scene = dynamic_cast<MenuScene*>(engine::Director::getInstance()->getRunningScene());
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!scene || !node) return;
    const MenuScreen current = scene->getCurrentScreen();
    switch (node->getTag()) {
        case kGamesTabTag:
            // A tap on the tab already open is ignored; showLayerWithID would otherwise throw the
            // screen away and build it from scratch.
            if (current != kMenuScreenGamesList) scene->showLayerWithID(kMenuScreenGamesList);
            break;
        case kStoreTabTag:
        // The tab and the invisible shortcut over the coins share one path, so both send the same
        // log event, and neither does so when the store is already open.
        case kStoreShortcutTag:
            if (current != kMenuScreenStore) {
                lobby::sendLogEvent("Click Store");
                scene->showLayerWithID(kMenuScreenStore);
            }
            break;
        case kStatisticsTabTag:
            if (current != kMenuScreenStatistics) {
                lobby::sendLogEvent("Click Stats");
                scene->showLayerWithID(kMenuScreenStatistics);
            }
            break;
        case kSettingsTabTag:
            if (current != kMenuScreenSettings) scene->showLayerWithID(kMenuScreenSettings);
            break;
        case kCloseTag:
            // No comparison is needed, as the close button is hidden while the settings are open.
            scene->showLayerWithID(kMenuScreenSettings);
            break;
        default:
            break;
    }
}

}  // namespace caucora
