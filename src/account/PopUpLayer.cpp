/*
 * Puts a shaded layer over the screen that blocks touches and shows the dialog of its kind. init
 * makes the shade, and onEnter adds the touch listener and builds the picture with its buttons
 * once. Taps on the buttons meet in menuCallBack, which acts by tag and then removes the layer,
 * except when a retry finds the network still down. The listener lives from onEnter to onExit,
 * while the dialog stays for the layer's whole life.
 */
#include "account/PopUpLayer.hpp"

#include "account/PasswordScene.hpp"
#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

constexpr float kSpinDegreesPerSecond = 360.0f;
constexpr float kButtonFontSize = 35.0f;
constexpr float kVotingButtonGap = 20.0f;

// A picture from a loaded sprite sheet when one has it, else from its own file.
engine::Sprite* picture(const std::string& name) {
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(name)) {
        return engine::Sprite::createWithSpriteFrameName(name);
    }
    return engine::Sprite::create(name);
}

}  // namespace

PopUpLayer* PopUpLayer::create(PType kind) { return engine::createAutoreleased<PopUpLayer>(kind); }

bool PopUpLayer::init(PType kind) {
    if (!CMLayerParent::init()) return false;
    kind_ = kind;
    const engine::Size visible = Utility::getVisibleSize();
    // The waiting indicator gets a lighter grey at about half opacity (125 of 255), so the screen
    // stays visible behind it; the other kinds darken it to about three quarters (190 of 255).
    const engine::Color4B shade = kind == kPopUpWaiting ? engine::Color4B{131, 131, 131, 125} : engine::Color4B{0, 0, 0, 190};
    shade_ = engine::LayerColor::create(shade, visible.width, visible.height);
    if (!shade_) return false;
    addChild(shade_);
    return true;
}

void PopUpLayer::onEnter() {
    CMLayerParent::onEnter();
    // A new listener is made at each entry, to match its removal in onExit; the dialog is built
    // the first time.
    swallower_ = engine::EventListenerTouchOneByOne::create();
    swallower_->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on it goes no further to what lies
    // below. The dialog's menu is drawn above this layer and so gets its touches first.
    swallower_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallower_.get(), this);
    if (!dialog_) buildDialog();
}

void PopUpLayer::onExit() {
    // Cleared after removal, so the layer holds no listener while it is off the screen.
    if (swallower_) {
        getEventDispatcher()->removeEventListener(swallower_.get());
        swallower_ = nullptr;
    }
    CMLayerParent::onExit();
}

void PopUpLayer::buildDialog() {
    const char* pictureName = "";
    switch (kind_) {
        case kPopUpVoting: pictureName = "popback.png"; break;
        case kPopUpPassword: pictureName = "PasswordPopup.png"; break;
        case kPopUpNetworkFailure: pictureName = "NetworkPopUp.png"; break;
        case kPopUpWaiting: pictureName = "CircularIndicatorBg.png"; break;
    }
    engine::Sprite* dialog = picture(pictureName);
    // Without the picture the shade and the touch blocking remain. dialog_ stays null, so the next
    // onEnter tries to build the dialog again.
    if (!dialog) {
        engine::log("PopUpLayer %d: no picture %s", static_cast<int>(kind_), pictureName);
        return;
    }
    const engine::Size visible = Utility::getVisibleSize();
    dialog->setPosition(visible.width / 2, visible.height / 2);
    addChild(dialog);
    dialog_ = dialog;
    addButtons(dialog);
}

// Fills the dialog by kind. Positions are in the picture's own coordinates, taken from its size,
// so the contents move and scale with it.
void PopUpLayer::addButtons(engine::Node* dialog) {
    const engine::Size size = dialog->getContentSize();
    // Makes a button from two sprites of one picture, because a node can have just one parent and
    // the item needs one for each state. It returns null if the picture is missing; if the font
    // cannot be loaded, the button is made without its text.
    auto button = [this](const char* name, int tag, const char* text) -> engine::MenuItemSprite* {
        engine::Sprite* normal = picture(name);
        engine::Sprite* selected = picture(name);
        if (!normal || !selected) return nullptr;
        auto* item = engine::MenuItemSprite::create(normal, selected, [this](engine::Ref* sender) { menuCallBack(sender); });
        item->setTag(tag);
        if (text) {
            if (engine::Label* label = engine::Label::createWithTTF(text, "Lato-Black.ttf", kButtonFontSize)) {
                label->setColor(engine::Color3B::WHITE);
                label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
                item->addChild(label, 0, kButtonTextTag);
            }
        }
        return item;
    };
    auto addMenu = [dialog](std::vector<engine::MenuItem*> items) -> engine::Menu* {
        auto* menu = engine::Menu::createWithArray(items);
        // At the dialog's origin, so the item positions count from the picture's lower left
        // corner.
        menu->setPosition(0, 0);
        dialog->addChild(menu);
        return menu;
    };

    switch (kind_) {
        case kPopUpWaiting: {
            engine::Sprite* spinner = picture("CirclularIndicator.png");
            if (!spinner) return;
            spinner->setPosition(size.width / 2, size.height / 2);
            dialog->addChild(spinner);
            // Scheduled on the spinner itself, so the timer goes away with the sprite it turns.
            // The interval of 0 runs it every frame.
            spinner->schedule(
                [spinner](float dt) {
                    // Turning by elapsed time keeps the speed the same at any frame rate. From 350
                    // degrees, a frame of 0.05 seconds adds 18 and gives 368, which wraps to 8.
                    const float turned = spinner->getRotation() + kSpinDegreesPerSecond * dt;
                    spinner->setRotation(turned >= 360.0f ? turned - 360.0f : turned);
                },
                0.0f, "spin");
            return;
        }
        case kPopUpNetworkFailure:
        case kPopUpPassword: {
            const bool network = kind_ == kPopUpNetworkFailure;
            engine::MenuItemSprite* item = network ? button("Retry.png", kRetryButtonTag, nullptr)
                                                   : button("ButtonOk.png", kPasswordOkButtonTag, nullptr);
            if (!item) return;
            // Distance from the picture's bottom to the button's centre, in button heights: for a
            // button 100 high, 102.5 for retry and 110 for the password offer.
            const float heights = network ? 1.025f : 1.1f;
            item->setPosition(size.width / 2, heights * item->getContentSize().height);
            addMenu({item});
            return;
        }
        case kPopUpVoting: {
            std::vector<engine::MenuItem*> items;
            for (auto [tag, text] : {std::pair{kVoteButtonTag, "I VOTE FOR CAUCORA"},
                                     std::pair{kUndecidedButtonTag, "I AM UNDECIDED"},
                                     std::pair{kNotVotingButtonTag, "I AM NOT VOTING"}}) {
                // A button that could not be made is left out, and the column closes up around the
                // rest.
                if (engine::MenuItemSprite* item = button("popbutton.png", tag, text)) items.push_back(item);
            }
            if (items.empty()) return;
            engine::Menu* menu = addMenu(items);
            // This spaces the items around the menu's origin, and the next line moves the whole
            // column into place. In a picture 500 high the origin ends up at 160.
            menu->alignItemsVerticallyWithPadding(kVotingButtonGap);
            menu->setPosition(size.width / 2, 0.32f * size.height);
            return;
        }
    }
}

void PopUpLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Keeps the layer alive to the end of this call, whatever a step removes.
    engine::RefPtr<PopUpLayer> self(this);
    switch (node->getTag()) {
        case kVoteButtonTag:
            NativeBridge::shared()->sendMessage("getReviewUrlByAppId", {{"APPID", config::storeAppId()}});
            Utility::setVotingPopUpShowInFuture(false);
            removeFromParent();
            break;
        case kUndecidedButtonTag:
            Utility::setVotingPopUpShowInFuture(true);
            removeFromParent();
            break;
        case kNotVotingButtonTag:
            Utility::setVotingPopUpShowInFuture(false);
            removeFromParent();
            break;
        case kPasswordOkButtonTag: {
            // Identifies the account to the server. PasswordLayer copies these values and adds the
            // password and the device token before sending them.
            const engine::ValueMap values{{"email", User::shared()->getUserEmailID()}, {"User_ID", User::shared()->getUserID()}};
            if (PasswordScene* scene = PasswordScene::create(values, 3)) engine::Director::getInstance()->replaceScene(scene);
            removeFromParent();
            break;
        }
        case kRetryButtonTag:
            // Asks for the network's state at the moment of the tap; while it is down, the bounce
            // shows that the tap was noticed and the dialog stays.
            if (SharedNode::getInstance()->getNetworkStatus()) {
                removeFromParent();
            } else {
                playRetryBounce();
            }
            break;
        default: break;
    }
}

void PopUpLayer::playRetryBounce() {
    if (!dialog_) return;
    // A new tap restarts the bounce; without this, two scalings would work on the dialog at the
    // same time.
    dialog_->stopActionByTag(kRetryBounceActionTag);
    // Shrinks to nothing in 0.1 seconds, waits 1 second, then springs back in 1 second, 2.1 in
    // all. The target scales are absolute, so a bounce restarted halfway still ends at full size.
    auto* bounce = engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.0f), engine::DelayTime::create(1.0f),
                                            engine::EaseElasticOut::create(engine::ScaleTo::create(1.0f, 1.0f)));
    bounce->setTag(kRetryBounceActionTag);
    dialog_->runAction(bounce);
}

}  // namespace caucora
