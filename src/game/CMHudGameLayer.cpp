/*
 * Builds the bars around the question once, on the first entry, then keeps their labels, badges
 * and effects in step with what the question layer tells it. The three bars are built in a fixed
 * order, since the cash bar is placed from the SuperPack bar. A tap on a SuperPack runs through
 * menuCallBack: check locks the menu, the use is reported and taken off the stored count, the
 * target applies it and the badge is redrawn. The setters test their nodes first, so a call made
 * before the bars exist draws nothing.
 */
#include "game/CMHudGameLayer.hpp"

#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "game/AnswerClock.hpp"
#include "game/Pictures.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

// These tags let a running effect be found on its node again, so it is not started twice and can
// be looked up later.
constexpr int kPulseActionTag = 7100;
constexpr int kBlinkActionTag = 7101;
// Lifts pictures and badges above the menu, which is added to the same bar without an order of its
// own.
constexpr int kPowerPictureZOrder = 100;

engine::Label* label(const std::string& text, const char* font, float size) {
    return engine::Label::createWithTTF(engine::TTFConfig{font, size}, text, engine::TextHAlignment::CENTER);
}

// A stand-in of the given size for a missing picture, so the layout still holds.
engine::Node* placeholder(const engine::Size& size) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(size);
    node->setAnchorPoint({0.5f, 0.5f});
    return node;
}

engine::Node* pictureOrPlaceholder(const std::string& name, const engine::Size& fallback) {
    if (engine::Sprite* sprite = pictures::create(name)) return sprite;
    return placeholder(fallback);
}

}  // namespace

CMHudGameLayer* CMHudGameLayer::create(const engine::ValueMap& parameters) {
    return engine::createAutoreleased<CMHudGameLayer>(parameters);
}

bool CMHudGameLayer::init(const engine::ValueMap& parameters) {
    (void)parameters;  // the bars show what the question layer tells them
    if (!CMLayerParent::init()) return false;
    menuPowerDisabled_ = false;
    return true;
}

void CMHudGameLayer::onEnter() {
    CMLayerParent::onEnter();
    // The layer can be entered more than once; without this flag a second entry would add another
    // set of bars over the first.
    if (built_) return;
    built_ = true;
    buildTopBar();
    buildPowerBar();
    // Must come after buildPowerBar, because it reads the position and height of powerBar_ without
    // a null test.
    buildCashBar();
}

// ---- building ----

void CMHudGameLayer::buildTopBar() {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    // With a visible height of 1000 the bar is 85 high and starts at 915. The 0.915 in
    // topBarBottom is the same split, so change both together.
    const float height = 0.085f * visible.height;
    topBar_ = engine::LayerColor::create(engine::Color4B(kBarRed), visible.width, height);
    topBar_->setPosition(origin.x, origin.y + visible.height - height);
    addChild(topBar_, 50, kTopBarTag);

    categoryLabel_ = label("", "Lato-Black.ttf", 50);
    if (categoryLabel_) {
        categoryLabel_->setPosition(visible.width / 2, height / 2);
        topBar_->addChild(categoryLabel_, 0, kCategoryLabelTag);
    }

    // The holder is itself fully transparent; it gives the clock label a box to be placed in, even
    // when the picture is missing.
    engine::Node* clockHolder = pictureOrPlaceholder("Timer.png", {height, height});
    clockHolder->setOpacity(0);
    clockHolder->setPosition(0.9f * visible.width, height / 2);
    topBar_->addChild(clockHolder, 0, kClockSpriteTag);
    clockLabel_ = label("00:00", "Lato-Black.ttf", 30);
    if (clockLabel_) {
        const engine::Size size = clockHolder->getContentSize();
        clockLabel_->setPosition(0.5f * size.width, 0.45f * size.height);
        clockHolder->addChild(clockLabel_, 0, kClockLabelTag);
    }

    questionCounter_ = label("00/00", "Lato-Black.ttf", 35);
    if (questionCounter_) {
        // The width is that of the starting text. At 100 wide the centre is at 60, which leaves a
        // margin of 10 on the left.
        questionCounter_->setPosition(0.6f * questionCounter_->getContentSize().width, height / 2);
        topBar_->addChild(questionCounter_, 0, kQuestionCounterTag);
    }
}

void CMHudGameLayer::buildPowerBar() {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    powerBar_ = pictureOrPlaceholder("BottomImage.png", {visible.width, 0.1f * visible.height});
    const engine::Size bar = powerBar_->getContentSize();
    // The bar is placed by its centre, so half its height above the origin puts its lower edge on
    // the bottom of the visible area.
    powerBar_->setPosition(origin.x + visible.width / 2, origin.y + bar.height / 2);
    addChild(powerBar_, 0, kPowerBarTag);

    powerMenu_ = engine::Menu::create();
    // At zero the menu shares the bar's coordinates, so an item and its picture, which is a child
    // of the bar, can use the same centre.
    powerMenu_->setPosition(0, 0);
    powerBar_->addChild(powerMenu_);

    for (std::size_t i = 0; i < kAllPowerUps.size(); ++i) {
        const PowerUpInfo& info = kAllPowerUps[i];
        PowerButton& b = buttons_[i];
        const engine::Color4B look(kPowerNormal);
        // The normal look is kept in the button because the highlight effect recolours it later;
        // the pressed look is a separate layer and keeps its own colour.
        b.normalLook = engine::LayerColor::create(look, 0.24f * visible.width, bar.height);
        auto* pressedLook = engine::LayerColor::create(look, 0.24f * visible.width, bar.height);
        Utility::createSelectedLayer(pressedLook);
        b.item = engine::MenuItemSprite::create(b.normalLook, pressedLook,
                                                [this](engine::Ref* sender) { menuCallBack(sender); });
        // Centres of four equal columns: on a bar 800 wide they fall at 100, 300, 500 and 700.
        const engine::Vec2 centre{(2.0f * static_cast<float>(i) + 1.0f) / 8.0f * bar.width, bar.height / 2};
        b.item->setPosition(centre);
        // menuCallBack finds the tapped SuperPack by this tag, so it has to be the id and not the
        // index.
        b.item->setTag(info.id);
        powerMenu_->addChild(b.item, static_cast<int>(i), info.id);

        b.picture = pictures::create(engine::formatString("%i", info.id));
        // Without a picture the badge is placed from the button's centre instead. With a centre of
        // 100 and a picture 60 wide, the badge starts at 130.
        float pictureRight = centre.x;
        if (b.picture) {
            b.picture->setPosition(centre);
            powerBar_->addChild(b.picture, kPowerPictureZOrder);
            pictureRight += b.picture->getContentSize().width / 2;
        }
        b.badge = pictures::create("PowerLeft.png");
        if (b.badge) {
            const engine::Size badge = b.badge->getContentSize();
            const float itemTop = centre.y + b.item->getContentSize().height / 2;
            // A badge 40 high has its centre 24 below the item's top, so its upper edge sits 4
            // below it.
            b.badge->setPosition(pictureRight + badge.width / 2, itemTop - 0.6f * badge.height);
            powerBar_->addChild(b.badge, kPowerPictureZOrder, info.id);
            b.count = label("", "OpenSans-Regular.ttf", 25);
            if (b.count) {
                b.count->setPosition(0.48f * badge.width, 0.52f * badge.height);
                b.badge->addChild(b.count, 0, kCountLabelTag);
            }
        }
        // Comes after the badge and its label are stored, since updatePowerLabel does nothing for
        // a button without a badge.
        updatePowerLabel(info.id, info.countKey);
    }
}

void CMHudGameLayer::buildCashBar() {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    const float height = 0.04f * visible.height;
    cashBar_ = engine::LayerColor::create(engine::Color4B(kBarRed), visible.width, height);
    // powerBar_ is positioned by its centre, so its top is half its height above that: centre 50
    // and height 100 give 100.
    const float powerTop = powerBar_->getPositionY() + powerBar_->getContentSize().height / 2;
    cashBar_->setPosition(origin.x, powerTop);
    addChild(cashBar_, 0, kCashBarTag);

    if (engine::Label* title = engine::Label::createWithTTF(engine::TTFConfig{"Lato-Bold.ttf", 30}, "Campaign Cash")) {
        title->setPosition(0.6f * title->getContentSize().width, height / 2);
        cashBar_->addChild(title);
    }
    engine::Label* coins = engine::Label::createWithTTF(engine::TTFConfig{"Lato-Bold.ttf", 30},
                                                        engine::formatString("%i", Utility::getCoins()));
    // The icon is placed from the left edge of this label, so without the label it is left out
    // too.
    if (!coins) return;
    const float coinsWidth = coins->getContentSize().width;
    coins->setPosition(visible.width - 0.6f * coinsWidth, height / 2);
    cashBar_->addChild(coins);
    if (engine::Sprite* icon = pictures::create("Coins.png")) {
        const engine::Size size = icon->getContentSize();
        // Only an icon taller than the bar is shrunk. In a bar 40 high, an icon 80 high gets scale
        // 0.45 and ends up 36 high.
        if (size.height > height) icon->setScale(0.9f * height / size.height);
        // The content size does not include the scale, so the drawn width has to be worked out
        // before the icon is set against the number.
        const float iconWidth = size.width * icon->getScaleX();
        icon->setPosition(coins->getPositionX() - coinsWidth / 2 - iconWidth / 2, height / 2);
        cashBar_->addChild(icon);
    }
}

// ---- top bar ----

void CMHudGameLayer::setTime(int seconds) {
    // A time set before the label exists is dropped, not kept for later.
    if (clockLabel_) clockLabel_->setString(clockText(seconds));
}

void CMHudGameLayer::setQuestionLeft(int number, int maximum) {
    if (questionCounter_) questionCounter_->setString(engine::formatString("%02d/%02d", number, maximum));
}

void CMHudGameLayer::setVisibleQuestionLabel(bool visible) {
    if (questionCounter_) questionCounter_->setVisible(visible);
}

void CMHudGameLayer::setCategoryName(const std::string& name) {
    if (categoryLabel_) categoryLabel_->setString(name);
}

// ---- SuperPacks ----

CMHudGameLayer::PowerButton* CMHudGameLayer::button(PowerUps id) {
    for (std::size_t i = 0; i < kAllPowerUps.size(); ++i) {
        if (kAllPowerUps[i].id == id) return &buttons_[i];
    }
    return nullptr;
}

const CMHudGameLayer::PowerButton* CMHudGameLayer::button(PowerUps id) const {
    // Shares the one search; the cast is harmless because the other overload changes nothing in
    // the layer.
    return const_cast<CMHudGameLayer*>(this)->button(id);
}

engine::MenuItemSprite* CMHudGameLayer::getPowerItem(PowerUps id) const {
    const PowerButton* b = button(id);
    return b ? b->item : nullptr;
}

void CMHudGameLayer::updatePowerLabel(PowerUps id, const std::string& key) {
    PowerButton* b = button(id);
    if (!b || !b->badge) return;
    const int count = Utility::getPower(key);
    if (b->count) b->count->setString(engine::formatString("%i", count));
    b->badge->setColor(count < 1 ? kBadgeEmpty : kBadgeOwned);
}

void CMHudGameLayer::playOrStopEffectOnPower(PowerUps id, bool on) {
    PowerButton* b = button(id);
    if (!b || !b->item) return;
    if (on) {
        b->normalLook->setColor(kPowerHighlighted);
        // A second call while the pulse runs must not add another, as both would then drive the
        // same scale.
        if (b->picture && !b->picture->getActionByTag(kPulseActionTag)) {
            auto* pulse = engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.5f, 1.25f), engine::ScaleTo::create(0.5f, 1.0f)));
            pulse->setTag(kPulseActionTag);
            b->picture->runAction(pulse);
        }
        return;
    }
    if (b->picture) {
        b->picture->stopAllActions();
        // The pulse may be stopped anywhere between 1.0 and 1.25, so the picture has to be put
        // back to its normal size by hand.
        b->picture->setScale(1.0f);
    }
    b->normalLook->setColor(kPowerNormal);
}

bool CMHudGameLayer::isEffectPlaying(PowerUps id) const {
    const PowerButton* b = button(id);
    // Judged by the button's colour and not by the running pulse, so it also holds for a button
    // that has no picture.
    return b && b->normalLook && b->normalLook->getColor() == kPowerHighlighted;
}

void CMHudGameLayer::resetAllEffectsOnPower() {
    for (const PowerUpInfo& info : kAllPowerUps) playOrStopEffectOnPower(info.id, false);
}

void CMHudGameLayer::playEffectRandomOnPower() {
    const PowerUpInfo& drawn = kAllPowerUps[static_cast<std::size_t>(Utility::randomIntBetween(0, 4))];
    // A draw the player has none of is not repeated, so a call may well start no effect.
    if (Utility::getPower(drawn.countKey) >= 1) playOrStopEffectOnPower(drawn.id, true);
}

void CMHudGameLayer::playOrStopEffectOnCounter(bool on) {
    if (!clockLabel_) return;
    if (on) {
        if (clockLabel_->getActionByTag(kBlinkActionTag)) return;
        auto* blink = engine::RepeatForever::create(engine::Blink::create(0.5f, 1));
        blink->setTag(kBlinkActionTag);
        clockLabel_->runAction(blink);
        return;
    }
    clockLabel_->stopActionByTag(kBlinkActionTag);
    // Blinking works by hiding and showing the label; stopped in its hidden half it would leave
    // the clock invisible.
    clockLabel_->setVisible(true);
}

bool CMHudGameLayer::isCounterBlinking() const {
    return clockLabel_ && clockLabel_->getActionByTag(kBlinkActionTag) != nullptr;
}

void CMHudGameLayer::setMenuPowerWorking(bool working) {
    // Set before the test for the bar, so the state is remembered even when there is nothing to
    // dim yet.
    menuPowerDisabled_ = !working;
    if (!powerBar_) return;
    const std::uint8_t opacity = working ? 255 : 125;
    // Reaches the bar's direct children, which are the menu, the pictures and the badges; the
    // bar's own background keeps its opacity.
    for (engine::Node* child : powerBar_->getChildren()) child->setOpacity(opacity);
    if (powerMenu_) powerMenu_->setEnabled(working);
}

void CMHudGameLayer::setMenuPowerTouchEnabled(bool enabled) {
    // Leaves menuPowerDisabled_ as it was, so isMenuPowerDisabled can still answer true while the
    // menu takes touches.
    if (powerMenu_) powerMenu_->setEnabled(enabled);
}

bool CMHudGameLayer::check(const std::string& key) {
    if (Utility::getPower(key) > 0) {
        // A positive answer is not just a query: the menu is locked here, before the SuperPack is
        // spent, so a further tap cannot spend a second one.
        setMenuPowerWorking(false);
        return true;
    }
    engine::messageBox("No SuperPacks available. Use your campaign cash to add SuperPacks.", "Alert");
    return false;
}

// The order matters. The lock comes before applySuperPack, so a target that turns touches on again
// is not overruled afterwards, and the badge comes last because it reads the lowered count, for
// example 2 after using one of 3.
void CMHudGameLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node, or whose tag belongs to no SuperPack, gives null and the tap
    // ends after the sound.
    const PowerUpInfo* info = node ? powerUpInfo(node->getTag()) : nullptr;
    if (!info || !check(info->countKey)) return;
    SharedNode::getInstance()->updateUserItemsLeft(info->serverItem, 1, 0);
    Utility::updatePowerUps(info->countKey, -1);
    if (target_) target_->applySuperPack(info->id);
    updatePowerLabel(info->id, info->countKey);
}

float CMHudGameLayer::topBarBottom() const {
    if (topBar_) return topBar_->convertToWorldSpace({0, 0}).y;
    const engine::Size visible = Utility::getVisibleSize();
    // Before the bar is built this gives the place it will take, so a layout made early still
    // fits.
    return Utility::getOrigin().y + 0.915f * visible.height;
}

float CMHudGameLayer::cashBarTop() const {
    // The bar's local top edge is its height; converting it takes in the positions of the bar and
    // its parents.
    if (cashBar_) return cashBar_->convertToWorldSpace({0, cashBar_->getContentSize().height}).y;
    return Utility::getOrigin().y;
}

}  // namespace caucora
