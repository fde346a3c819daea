/*
 * Shows two logos, a caption and a tappable web address on a grey background. Creation makes just
 * the background; the rest is laid out on the first onEnter, because positions depend on the tab
 * bar, which setTabBar must supply before then. Each element is placed from the one before it,
 * down the page.
 */
#include "lobby/AboutLayer.hpp"

#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "app/Utility.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/Sprite.hpp"
#include "lobby/LobbyUi.hpp"
#include "lobby/UIMenuLayer.hpp"

namespace caucora {

AboutLayer* AboutLayer::create() { return engine::createAutoreleased<AboutLayer>(); }

AboutLayer::~AboutLayer() = default;

bool AboutLayer::init() {
    if (!CMLayerParent::init()) return false;
    background_ = engine::LayerColor::create(engine::Color4B(154, 154, 154, 255));
    addChild(background_);
    return true;
}

void AboutLayer::setTabBar(UIMenuLayer* tabBar) { tabBar_ = tabBar; }

void AboutLayer::onEnter() {
    CMLayerParent::onEnter();
    // The page can be entered more than once; the flag keeps a second entry from adding the logos
    // and menu again.
    if (built_) return;
    built_ = true;
    build();
}

void AboutLayer::build() {
    const engine::Size page = background_->getContentSize();
    // Without a tab bar the layout starts from the top of the visible area, with no bar height to
    // clear.
    float topBarY = Utility::getVisibleSize().height;
    float topBarHeight = 0;
    if (tabBar_ && tabBar_->getTopBar()) {
        topBarY = tabBar_->getTopBar()->getPositionY();
        topBarHeight = tabBar_->getTopBar()->getContentSize().height;
    }

    engine::Sprite* logo = Utility::getSpriteFromCache("AboutLogo.png");
    engine::Sprite* maker = Utility::getSpriteFromCache("MakerLogo.png");
    // Everything below is measured from these two logos, so without both the page stays an empty
    // background.
    if (!logo || !maker) return;
    const float logoHeight = logo->getContentSize().height;
    logo->setPosition(page.width / 2, topBarY - (1.5f * topBarHeight + logoHeight / 2));
    background_->addChild(logo);

    const float makerHeight = maker->getContentSize().height;
    maker->setPosition(logo->getPositionX(), logo->getPositionY() - (logoHeight / 2 + 1.5f * makerHeight));
    background_->addChild(maker);

    if (engine::Label* caption = lobby::createLabel("Developed By", "Lato-Black.ttf", 30)) {
        const float height = caption->getContentSize().height;
        // The caption goes above the maker's logo, in the space that the 1.5 logo heights left
        // under the game's logo.
        caption->setPosition(maker->getPositionX(), maker->getPositionY() + (makerHeight / 2 + 1.25f * height));
        background_->addChild(caption);
    }

    engine::Label* address = lobby::createLabel(config::kMakerWebSite, "Lato-Black.ttf", 30);
    auto* item = engine::MenuItemLabel::create(address, [this](engine::Ref* sender) { menuCallBack(sender); });
    if (!item) return;
    item->setTag(kWebAddressTag);
    const float itemHeight = item->getContentSize().height;
    item->setPosition(maker->getPositionX(), maker->getPositionY() - (makerHeight / 2 + 1.25f * itemHeight));
    auto* menu = engine::Menu::createWithItem(item);
    menu->setPosition(0, 0);
    background_->addChild(menu);
}

void AboutLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    // The message carries no address; the host is just told to open the site.
    if (node && node->getTag() == kWebAddressTag) NativeBridge::shared()->sendMessage("openWebsite");
}

}  // namespace caucora
