/*
 * Takes a typed password to the server and moves the player on according to the reply. The layer
 * keeps the request values and the mode from creation, builds its controls on first entry, and
 * adds the Facebook, reset and back buttons in login mode. Each request carries a tag that comes
 * back with its reply: a login reply stores the user and opens the game menu, while a set-password
 * reply sends a logout request, whose own reply clears the user and opens sign-up. Leaving the
 * screen removes the host handlers and stops listening.
 */
#include "account/PasswordLayer.hpp"

#include "account/RespondingFailed.hpp"
#include "account/AccountReplies.hpp"
#include "account/FacebookSignUp.hpp"
#include "account/PasswordScene.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "account/ScreenParts.hpp"
#include "account/SignUpScene.hpp"
#include "app/NativeBridge.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "engine/TransitionScene.hpp"
#include "engine/UserDefault.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {
// Read from the settings at each call, so a token stored after the screen opened still goes out
// with the next request.
std::string storedDeviceToken() { return engine::UserDefault::getInstance()->getStringForKey(keys::kUserDeviceToken, ""); }
}  // namespace

PasswordLayer* PasswordLayer::create(const engine::ValueMap& values, int registrationType) {
    return engine::createAutoreleased<PasswordLayer>(values, registrationType);
}

// Makes just the background; the controls wait for onEnter, which places them by the background's
// size.
bool PasswordLayer::init(const engine::ValueMap& values, int registrationType) {
    if (!CMLayerParent::init()) return false;
    values_ = values;
    registrationType_ = registrationType;
    background_ = parts::makeGreyBackground();
    addChild(background_);
    return true;
}

void PasswordLayer::onEnter() {
    CMLayerParent::onEnter();
    // menu_ doubles as the mark that the controls exist, so entering the layer again does not
    // build them twice.
    if (menu_) return;
    const engine::Size size = background_->getContentSize();

    engine::LayerColor* bar = parts::makeTitleBar(engine::Color3B{2, 43, 73}, 0.1f, "CAUCORA");
    bar->setPosition(0, size.height - bar->getContentSize().height);
    background_->addChild(bar, 1);
    menu_ = engine::Menu::create();
    // At the background's origin, so the buttons use the same coordinates as the labels and the
    // box beside them.
    menu_->setPosition(0, 0);
    background_->addChild(menu_, 2);

    // `below` is the lower edge of what has been placed so far. With the bar's bottom at 900 and a
    // label 40 high, the label's centre goes to 840 and `below` becomes 820. Without the label it
    // stays at 900 and the box moves up.
    float below = bar->getPositionY();
    if (engine::Label* welcome = parts::addTo(background_, parts::makeLabel("Welcome Back!", parts::kFontBold, 40))) {
        const float h = welcome->getContentSize().height;
        welcome->setPosition(size.width / 2, below - 1.5f * h);
        below = welcome->getPositionY() - h / 2;
    }

    passwordBox_ = parts::makeEntryBox("EditWhite.png", "Password", kPasswordBoxTag, this);
    passwordBox_->setMasked(true);
    passwordBox_->setInputMode(engine::EditBoxInputMode::SingleLine);
    const float boxHeight = passwordBox_->getContentSize().height;
    // A full box height down to the centre leaves half a height free above the box: from 820, a
    // box 80 high is centred at 740 and its top is at 780.
    passwordBox_->setPosition(size.width / 2, below - boxHeight);
    background_->addChild(passwordBox_);

    // In set-password mode the menu stays empty, and the box is the one control built here.
    if (registrationType_ == kRegistrationLogin) buildLoginExtras(bar, passwordBox_->getPositionY() - boxHeight / 2);
}

// Stacks the login controls downwards from the box's lower edge. `y` is the lower edge of the last
// piece placed, and a piece that could not be made leaves it unchanged, so the next one closes the
// gap.
void PasswordLayer::buildLoginExtras(engine::Node* bar, float boxBottom) {
    const engine::Size size = background_->getContentSize();
    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };

    float y = boxBottom;
    if (engine::Label* tired = parts::addTo(background_, parts::makeLabel("Tired of passwords?", parts::kFontBold, 30))) {
        const float h = tired->getContentSize().height;
        tired->setPosition(size.width / 2, y - 1.5f * h);
        y = tired->getPositionY() - h / 2;
    }
    if (engine::MenuItemSprite* facebook = parts::addTo(menu_, parts::makeImageButton("Facebook.png", kFacebookButtonTag, callback))) {
        const float h = facebook->getContentSize().height;
        // Leaves a quarter of the button's height free above it: a button 100 high has its centre
        // 75 below `y`, and the next piece starts from 125 below.
        facebook->setPosition(size.width / 2, y - 0.75f * h);
        y = facebook->getPositionY() - h / 2;
    }
    engine::MenuItemLabel* reset =
        parts::makeTextButton("or click here to reset it", parts::kFontBold, 30, kResetButtonTag, callback);
    if (parts::addTo(menu_, reset)) {
        const engine::Size own = reset->getContentSize();
        reset->setPosition(size.width / 2, y - own.height);
        if (engine::Sprite* underline = parts::addTo(reset, parts::spriteNamed("underline.png"))) {
            const engine::Size line = underline->getContentSize();
            // Stretches the line to the text's width: a picture 200 wide under text 300 wide is
            // scaled by 1.5. The test keeps a picture without width from causing a division by
            // zero.
            if (line.width > 0) underline->setScaleX(own.width / line.width);
            underline->setPosition(own.width / 2, 0);
        }
    }

    if (engine::MenuItemSprite* back = parts::addTo(menu_, parts::makeImageButton("Back.png", kBackButtonTag, callback))) {
        const engine::Size own = back->getContentSize();
        const float barHeight = bar->getContentSize().height;
        // The left margin equals the space above and below the button: in a bar 100 high, a button
        // of 60 by 60 gets a margin of 20 and its centre at x 50. The bar's own y is added because
        // the menu lies in the background, not in the bar.
        back->setPosition((barHeight - own.height) / 2 + own.width / 2, bar->getPositionY() + barHeight / 2);
    }
}

void PasswordLayer::onExit() {
    // The Facebook handler captures this layer, so it must be gone before the layer can be
    // destroyed.
    NativeBridge::shared()->removeGroup(kHostGroup);
    stopListening();
    CMLayerParent::onExit();
}

void PasswordLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case kFacebookButtonTag:
            // Registered before the message goes out, so that even an immediate answer from the
            // host finds its handler.
            NativeBridge::shared()->addHandler(kHostGroup, "loginDetailViaFacebook",
                                               [this](const HostParams& profile) { loginDetailViaFacebook(profile); });
            NativeBridge::shared()->sendMessage("facebookLogin");
            break;
        case kResetButtonTag:
            // The address carried in from registration, whatever is in the box.
            requestForRegisterAndListen(values_, kRequestResetPassword);
            break;
        case kBackButtonTag:
            engine::Director::getInstance()->replaceScene(RegisterWithUsScene::create());
            break;
        default:
            break;
    }
}

void PasswordLayer::loginDetailViaFacebook(const HostParams& profile) {
    // The hand-over takes this layer off its parent, which may drop the last reference to it; this
    // one lasts until the method returns.
    engine::RefPtr<PasswordLayer> keepAlive(this);
    if (menu_) menu_->setEnabled(false);
    // Done before the hand-over, so that a reply to an earlier request cannot change the scene
    // under candidate selection.
    stopListening();
    // The hand-over removes the children, so the pointers to them are cleared first and the
    // getters return null from here on.
    passwordBox_ = nullptr;
    menu_ = nullptr;
    handOverToCandidateSelection(this, facebookSignUpValues(profile));
}

// Sends the finished text as a request. The mode picks the tag: set-password mode asks for a new
// password, and any other value is sent as a login.
void PasswordLayer::editingEnded(engine::EditBox* box) {
    const std::string& password = box->getText();
    if (password.empty()) {
        engine::messageBox("Please Fill Required Items", "Information Required");
        return;
    }
    // A copy for this request only: the password is not kept in the screen's values.
    engine::ValueMap request = values_;
    request["Password"] = password;
    request["Device_Token"] = storedDeviceToken();
    requestForRegisterAndListen(request,
                                registrationType_ == kRegistrationSetPassword ? kRequestSetPassword : kRequestLogin);
}

// `tag` is the one given with the request, so it tells which question was answered. The reset
// reply shows a message and leaves the screen in place.
void PasswordLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    switch (tag) {
        case kRequestLogin:
            loginSucceeded(json);
            break;
        case kRequestSetPassword:
            passwordSet();
            break;
        case kRequestUserLogout:
            loggedOut();
            break;
        case kRequestResetPassword:
            engine::messageBox("Password successfully sent to your email. ", "Alert");
            break;
        default:
            break;
    }
}

void PasswordLayer::loginSucceeded(const std::string& json) {
    Utility::setPasswordSaved(true);
    Utility::setAllUserDefaultToFalseOfTutorial();
    // The user record has to be stored before the menu opens. If the reply cannot be stored, the
    // player stays on this screen and no power-ups are added.
    if (!storeUserRecordFromReply(json)) {
        engine::log("Parser Error");
        return;
    }
    Utility::addPowerUpsFirstTime(itemsFromReply(json));
    engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList));
}

// First half of the logout: the server is asked to end the session, and the local user record
// stays until its reply reaches loggedOut. The Facebook logout is sent to the host without waiting
// for that reply.
void PasswordLayer::passwordSet() {
    User* user = User::shared();
    engine::ValueMap request{{"User_ID", user->getUserID()}, {"Device_Token", storedDeviceToken()}};
    requestForRegisterAndListen(request, kRequestUserLogout);
    if (user->getUserLoginWithFacebook()) {
        NativeBridge::shared()->sendMessage("facebookLogout");
        engine::UserDefault::getInstance()->setBoolForKey(keys::kAdvPostOnFacebook, false);
    }
}

void PasswordLayer::loggedOut() {
    // Overwrites the stored user before the sign-up scene is created, so that scene starts with
    // nobody logged in.
    User::shared()->setUserDetails(kLoggedOut, "", "", "", false, "", "", "", "", "", "", "", "", "", "", "", "");
    engine::Director::getInstance()->replaceScene(engine::TransitionRotoZoom::create(0.5f, SignUpScene::create()));
}

void PasswordLayer::serverListenerResponseFaliure() { showRespondingFailed(); }

void PasswordLayer::serverResponseError(int, std::string successText) { engine::messageBox(successText, "ERROR"); }

}  // namespace caucora
