/*
 * Builds the shop panel and sells power-ups from it, driven by the kSlots table. For each slot
 * createMenuSpriteWithPowerLeft puts a price and a count badge on panel_ and queues a button in
 * pendingButtons_; addCreditPurchaseLayer then moves the queued buttons into one menu. A press
 * runs through menuCallBack to buyPower, which finds both the slot and the count badge by the
 * button's tag. That tag therefore has to be unique among the slots and differ from
 * kPriceBadgeTag.
 */
#include "menus/StoreMenuLayer.hpp"

#include "account/ScreenParts.hpp"
#include "app/Utility.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

const engine::Color3B kStoreTextColor{29, 47, 59};

// The order here is the order on the panel from left to right. Each slot takes one entry of the
// shares array in addCreditPurchaseLayer, so a further slot needs a further share, or the index
// would run past its end.
constexpr StoreSlot kSlots[] = {
    {kPowerDeleteTwo, "power1.png", 2006, keys::kDeleteTwo, "fifty_fifty", 5},
    {kPowerMoreTime, "power2.png", 2009, keys::kMoreTime, "add_time", 3},
    {kPowerDoubleCheck, "power3.png", 2007, keys::kPickTwo, "pick_two", 5},
    {kPowerSkip, "power4.png", 2008, keys::kSkipAnswer, "skip_ques", 3},
};

const StoreSlot* slotForPower(PowerUps power) {
    for (const StoreSlot& slot : kSlots) {
        if (slot.power == power) return &slot;
    }
    return nullptr;
}

}  // namespace

// The pointer leads into the constant table and stays valid for the whole run. menuCallBack uses
// the null result to ignore a sender that is no shop button.
const StoreSlot* storeSlotForButton(int buttonTag) {
    for (const StoreSlot& slot : kSlots) {
        if (slot.buttonTag == buttonTag) return &slot;
    }
    return nullptr;
}

StoreMenuLayer* StoreMenuLayer::create() { return engine::createAutoreleased<StoreMenuLayer>(); }

StoreMenuLayer::~StoreMenuLayer() = default;

bool StoreMenuLayer::init() { return CMLayerParent::init(); }

void StoreMenuLayer::setTabBar(UIMenuLayer* tabBar) { tabBar_ = tabBar; }

void StoreMenuLayer::onEnter() {
    CMLayerParent::onEnter();
    // The layer can be entered more than once; a panel that exists is kept, so title and buttons
    // are not stacked a second time.
    if (!panel_) addCreditPurchaseLayer();
}

void StoreMenuLayer::addCreditPurchaseLayer() {
    const engine::Size size = getContentSize();
    const float bottomBarTop = parts::topEdgeOf(tabBar_ ? tabBar_->getBottomBar() : nullptr);

    engine::Label* title = parts::makeLabel("Use Campaign Cash For Super Packs", parts::kFontBold, 35, kStoreTextColor);
    // A missing title counts as height 0, so the panel still gets a position.
    const float titleHeight = title ? title->getContentSize().height : 0;
    const engine::Vec2 titlePosition{size.width / 2, bottomBarTop + 0.65f * titleHeight};
    if (parts::addTo(this, title)) title->setPosition(titlePosition);

    panel_ = parts::spriteNamed("powerback.png");
    if (!panel_) return;
    const engine::Size panelSize = panel_->getContentSize();
    // The layout grows upwards from the bottom bar. With the bar's top at 100, a title 40 high and
    // a panel 200 high, the title is centred at 126 and the panel at 126 + 40 + 100 = 266, its
    // lower edge 20 above the title.
    panel_->setPosition(titlePosition.x, titlePosition.y + titleHeight + panelSize.height / 2);
    addChild(panel_);

    pendingButtons_.clear();
    // Centres of four equal columns: on a panel 800 wide they are 100, 300, 500 and 700.
    const float shares[] = {0.125f, 0.375f, 0.625f, 0.875f};
    int i = 0;
    for (const StoreSlot& slot : kSlots) {
        createMenuSpriteWithPowerLeft(slot.picture, slot.picture, slot.buttonTag,
                                      engine::Vec2{panelSize.width * shares[i++], 0}, slot.power);
    }
    auto* menu = engine::Menu::create();
    // Button positions are in panel coordinates, and a menu at the panel's origin leaves them
    // unchanged.
    menu->setPosition(0, 0);
    for (engine::MenuItemSprite* button : pendingButtons_) menu->addChild(button);
    // The list holds plain pointers that own nothing; the menu keeps the buttons now.
    pendingButtons_.clear();
    panel_->addChild(menu);
}

engine::MenuItemSprite* StoreMenuLayer::createMenuSpriteWithPowerLeft(const std::string& normalImage,
                                                                      const std::string& pressedImage, int tag,
                                                                      const engine::Vec2& position, PowerUps power) {
    (void)tag;  // the slot's button tag is used instead
    const StoreSlot* slot = slotForPower(power);
    // The badges go straight onto panel_, so it has to exist before this is called.
    if (!slot || !panel_) return nullptr;

    engine::Sprite* price = powerSpriteCost(slot->price);
    // Price, count and button are stacked from the bottom up, each placed by the height of the one
    // below; a badge without a picture counts as 0 and the rest moves down. With badges 40 high
    // the price is centred at 40, the count starts at 40 + 20 + 4 = 64 and the button at 64 + 44 =
    // 108.
    float priceY = 0, priceHeight = 0;
    if (price) {
        priceHeight = price->getContentSize().height;
        priceY = priceHeight;
        price->setPosition(position.x, priceY);
        panel_->addChild(price, 0, kPriceBadgeTag);
    }

    // The badge gets the button's tag so that buyPower can find it. The button has the same tag
    // but sits one level deeper, in the menu, so a search among the panel's children meets the
    // badge.
    engine::Sprite* count = powerLeftSprite(Utility::getPower(slot->countKey), slot->buttonTag);
    float countY = priceY + priceHeight / 2, countHeight = 0;
    if (count) {
        countHeight = count->getContentSize().height;
        count->setAnchorPoint(engine::Vec2{0.5f, 0});
        countY = priceY + priceHeight / 2 + 0.1f * countHeight;
        count->setPosition(position.x, countY);
        panel_->addChild(count);
    }

    engine::Sprite* normal = parts::spriteNamed(normalImage);
    if (!normal) return nullptr;
    // Both states get a sprite of their own even for the same picture, since a node can have only
    // one parent.
    auto* button = engine::MenuItemSprite::create(normal, parts::spriteNamed(pressedImage),
                                                  [this](engine::Ref* sender) { menuCallBack(sender); });
    button->setTag(slot->buttonTag);
    button->setAnchorPoint(engine::Vec2{0.5f, 0});
    button->setPosition(position.x, countY + 1.1f * countHeight);
    pendingButtons_.push_back(button);
    return button;
}

engine::Sprite* StoreMenuLayer::powerSpriteCost(int price) {
    // Uses the same picture as the count badge, so that both are of equal size.
    engine::Sprite* holder = parts::spriteNamed("powerleft.png");
    if (!holder) return nullptr;
    // Only the size of the picture is wanted: the holder itself stays unseen.
    holder->setOpacity(0);
    const engine::Size size = holder->getContentSize();
    if (engine::Sprite* coins = parts::addTo(holder, parts::spriteNamed("Coins.png"))) {
        const float coinsHeight = coins->getContentSize().height;
        // Fits the coins to the holder's height: 80 high in a holder of 40 gives 0.5. They sit at
        // its left edge and the price text ends at its right edge.
        coins->setScale(coinsHeight > 0 ? size.height / coinsHeight : 1.0f);
        coins->setAnchorPoint(engine::Vec2{0, 0.5f});
        coins->setPosition(0, size.height / 2);
    }
    if (engine::Label* label = parts::addTo(
            holder, parts::makeLabel(engine::formatString("X%i", price), parts::kFontBlack, 30, kStoreTextColor))) {
        label->setAnchorPoint(engine::Vec2{1, 0.5f});
        label->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
        label->setPosition(size.width, size.height / 2);
    }
    return holder;
}

engine::Sprite* StoreMenuLayer::powerLeftSprite(int count, int tag) {
    engine::Sprite* badge = parts::spriteNamed("powerleft.png");
    if (!badge) return nullptr;
    badge->setTag(tag);
    const engine::Size size = badge->getContentSize();
    if (engine::Label* label = parts::addTo(badge, parts::makeLabel(engine::formatString("X%i", count), parts::kFontBlack, 30))) {
        label->setPosition(size.width / 2, size.height / 2);
        // With this tag buyPower can change the text in place and need not rebuild the badge.
        label->setTag(kCountLabelTag);
    }
    return badge;
}

void StoreMenuLayer::menuCallBack(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    // A sender that is no node gets the invalid tag, which matches no slot: the sound plays, but
    // nothing is bought.
    const int tag = node ? node->getTag() : engine::Node::INVALID_TAG;
    Utility::playButtonSound();
    if (storeSlotForButton(tag)) buyPower(tag);
}

int StoreMenuLayer::buyPower(int buttonTag) {
    const StoreSlot* slot = storeSlotForButton(buttonTag);
    if (!slot) return 1;
    // Coins equal to the price are enough: 5 coins buy a pack for 5 and leave 0, while 4 bring up
    // the alert before anything is reported or changed.
    if (Utility::getCoins() < slot->price) {
        engine::messageBox("No more cash", "No more cash");
        return 1;
    }
    SharedNode* shared = SharedNode::getInstance();
    // The last argument is 0 for the coins spent and 1 for the pack gained.
    shared->updateUserItemsLeft("coins", slot->price, 0);
    shared->updateUserItemsLeft(slot->serverItem, 1, 1);
    // Wallet and stored count change before the displays do, because the badge text below is read
    // back through getPower.
    Utility::setCoins(Utility::getCoins() - slot->price);
    Utility::updatePowerUps(slot->countKey, 1);
    if (tabBar_) tabBar_->updateCoinLabel();
    if (panel_) {
        if (engine::Node* badge = panel_->getChildByTag(slot->buttonTag)) {
            if (auto* label = dynamic_cast<engine::Label*>(badge->getChildByTag(kCountLabelTag)))
                label->setString(engine::formatString("X%i", Utility::getPower(slot->countKey)));
        }
    }
    return 1;
}

engine::Sprite* StoreMenuLayer::createSprite(const std::string& image, int tag, const engine::Vec2& position) {
    engine::Sprite* sprite = Utility::getSpriteFromCache(image);
    if (!sprite) return nullptr;
    sprite->setTag(tag);
    sprite->setPosition(position);
    return sprite;
}

std::string StoreMenuLayer::countTextOf(int buttonTag) const {
    // Follows the same path as buyPower, from panel to badge to label; if one of them is missing
    // the text is empty.
    if (!panel_) return {};
    engine::Node* badge = panel_->getChildByTag(buttonTag);
    auto* label = badge ? dynamic_cast<engine::Label*>(badge->getChildByTag(kCountLabelTag)) : nullptr;
    return label ? label->getString() : std::string();
}

}  // namespace caucora
