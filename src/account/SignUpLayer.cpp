/*
 * Lays out the sign-up choice from the bottom of the grey background upward and acts on its
 * buttons. init makes just the background; the menu and labels follow on the first entry. The
 * three buttons share one callback, which tells them apart by tag. The Facebook way is
 * asynchronous: a handler is registered under this layer's group, the host is asked to log in, and
 * its answer ends in the hand-over to candidate selection. Leaving the screen drops the group.
 */
#include "account/SignUpLayer.hpp"

#include "account/FacebookSignUp.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "account/ScreenParts.hpp"
#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"

namespace caucora {
namespace {
constexpr float kHelpMargin = 10;
}

SignUpLayer* SignUpLayer::create() { return engine::createAutoreleased<SignUpLayer>(); }

bool SignUpLayer::init() {
    if (!CMLayerParent::init()) return false;
    background_ = parts::makeGreyBackground();
    addChild(background_);
    return true;
}

void SignUpLayer::onEnter() {
    CMLayerParent::onEnter();
    // The menu doubles as the mark that the parts exist; without this check a second entry would
    // add them all again.
    if (menu_) return;
    const engine::Size size = background_->getContentSize();
    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };

    if (engine::Sprite* logo = parts::addTo(background_, parts::spriteNamed("SignUpLogo.png")))
        logo->setPosition(size.width / 2, size.height - 0.6f * logo->getContentSize().height);

    menu_ = engine::Menu::create();
    menu_->setPosition(0, 0);
    background_->addChild(menu_, 1);

    engine::MenuItemSprite* email = parts::makeImageButton("EmailButton.png", kEmailButtonTag, callback);
    const float emailHeight = email ? email->getContentSize().height : 0;
    // The e-mail button's height is the unit of the layout. At 100 its centre is at 200 and the
    // Facebook button's at 450; a label 20 high above the e-mail button is centred at 265.
    const float emailY = 2 * emailHeight;
    if (parts::addTo(menu_, email)) email->setPosition(size.width / 2, emailY);

    if (engine::Label* above = parts::addTo(background_, parts::makeLabel("Don't have a Facebook account?", parts::kFontBlack, 23))) {
        const float h = above->getContentSize().height;
        above->setPosition(size.width / 2, emailY + emailHeight / 2 + 0.75f * h);
    }

    const float facebookY = emailY + 2.5f * emailHeight;
    engine::MenuItemSprite* facebook = parts::makeImageButton("Facebook.png", kFacebookButtonTag, callback);
    if (parts::addTo(menu_, facebook)) facebook->setPosition(size.width / 2, facebookY);
    const float facebookHeight = facebook ? facebook->getContentSize().height : 0;
    if (engine::Label* below = parts::addTo(
            background_, parts::makeLabel("We'll never post anything without asking", parts::kFontBlack, 23))) {
        const float h = below->getContentSize().height;
        below->setPosition(size.width / 2, facebookY - facebookHeight / 2 - 0.75f * h);
    }

    engine::MenuItemLabel* help =
        parts::makeTextButton("Trouble Signing in?Get Help!", parts::kFontBlack, 25, kHelpButtonTag, callback);
    if (parts::addTo(menu_, help)) {
        const engine::Size own = help->getContentSize();
        help->setPosition(size.width - own.width / 2 - kHelpMargin, own.height / 2 + kHelpMargin);
    }
}

void SignUpLayer::onExit() {
    // The handler captures this layer, so it must not stay registered once the layer is off the
    // screen.
    NativeBridge::shared()->removeGroup(kHostGroup);
    CMLayerParent::onExit();
}

void SignUpLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case kEmailButtonTag:
            engine::Director::getInstance()->replaceScene(RegisterWithUsScene::create());
            break;
        case kFacebookButtonTag:
            // Registered before the message goes out, so that an answer given at once already
            // finds its handler.
            NativeBridge::shared()->addHandler(kHostGroup, "loginDetailViaFacebook",
                                               [this](const HostParams& profile) { loginDetailViaFacebook(profile); });
            NativeBridge::shared()->sendMessage("facebookLogin");
            break;
        case kHelpButtonTag:
            // The host opens its mail composer with these as separate arguments, never a shell.
            NativeBridge::shared()->sendMessage(
                "launchMailAppOnDevice", {{"subject", "Login Problem"}, {"link", config::kSupportMail}, {"body", "Problems!"}});
            break;
        default:
            break;
    }
}

void SignUpLayer::loginDetailViaFacebook(const HostParams& profile) {
    // The hand-over takes this layer out of its scene, which may drop the last reference while
    // this method still runs; this one lasts until the return.
    engine::RefPtr<SignUpLayer> keepAlive(this);
    engine::UserDefault::getInstance()->setBoolForKey(keys::kAdvPostOnFacebook, false);
    // No second tap can choose another way while the hand-over is under way.
    if (menu_) menu_->setEnabled(false);
    handOverToCandidateSelection(this, facebookSignUpValues(profile));
}

}  // namespace caucora
