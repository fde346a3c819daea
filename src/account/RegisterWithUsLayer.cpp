/*
 * Asks for an e-mail address and lets the server decide where the player goes next. When editing
 * ends, the address is sent for a check; the reply leads either to candidate selection, for an
 * address to be registered, or to the password scene in login mode. The box is read again when the
 * reply arrives, so it must still exist then, and a null emailBox_ marks a screen that has already
 * been handed over.
 */
#include "account/RegisterWithUsLayer.hpp"

#include <rapidjson/document.h>

#include "account/RespondingFailed.hpp"
#include "account/FacebookSignUp.hpp"
#include "account/PasswordScene.hpp"
#include "account/ScreenParts.hpp"
#include "account/SignUpScene.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {

std::string lowerCaseAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

RegisterWithUsLayer* RegisterWithUsLayer::create() { return engine::createAutoreleased<RegisterWithUsLayer>(); }

bool RegisterWithUsLayer::init() {
    if (!CMLayerParent::init()) return false;
    background_ = parts::makeGreyBackground();
    addChild(background_);
    return true;
}

void RegisterWithUsLayer::onEnter() {
    CMLayerParent::onEnter();
    if (menu_) return;
    const engine::Size size = background_->getContentSize();

    engine::LayerColor* bar = parts::makeTitleBar(engine::Color3B{2, 43, 73}, 0.1f, "CAUCORA");
    bar->setPosition(0, size.height - bar->getContentSize().height);
    background_->addChild(bar, 1);
    menu_ = engine::Menu::create();
    menu_->setPosition(0, 0);
    bar->addChild(menu_);
    if (engine::MenuItemSprite* back = parts::addTo(
            menu_, parts::makeImageButton("Back.png", kBackButtonTag, [this](engine::Ref* s) { menuCallBack(s); }))) {
        const engine::Size own = back->getContentSize();
        // The same space on the left as above and below: a button 60 high in a bar 100 high gets
        // 20. The menu is a child of the bar, so these are the bar's coordinates.
        const float margin = (bar->getContentSize().height - own.height) / 2;
        back->setPosition(margin + own.width / 2, bar->getContentSize().height / 2);
    }

    emailBox_ = parts::makeEntryBox("EditWhite.png", "Email", kEmailBoxTag, this);
    emailBox_->setInputMode(engine::EditBoxInputMode::EmailAddress);
    emailBox_->setPosition(size.width / 2, size.height * 0.6f);
    background_->addChild(emailBox_);
    const engine::Size boxSize = emailBox_->getContentSize();

    // The prompt's centre lies one text height above the box's top edge, which leaves half a text
    // height between them.
    if (engine::Label* prompt = parts::addTo(background_, parts::makeLabel("Enter your email address", parts::kFontBold, 40)))
        prompt->setPosition(size.width / 2, emailBox_->getPositionY() + boxSize.height / 2 + prompt->getContentSize().height);
    engine::Label* note = parts::makeLabel(
        "If you don't have an account we will create one automatically for you.", parts::kFontBold, 30);
    if (parts::addTo(background_, note)) {
        // The width has to be set before the height is read for the position, because wrapping the
        // text onto more lines makes the label taller.
        note->setMaxLineWidth(boxSize.width);
        note->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        note->setPosition(size.width / 2, emailBox_->getPositionY() - boxSize.height / 2 - note->getContentSize().height * 0.75f);
    }
}

void RegisterWithUsLayer::onExit() {
    stopListening();
    CMLayerParent::onExit();
}

void RegisterWithUsLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node && node->getTag() == kBackButtonTag) engine::Director::getInstance()->replaceScene(SignUpScene::create());
}

void RegisterWithUsLayer::textChanged(engine::EditBox* box, const std::string& text) {
    // Outside Android each change is written back to the box in lower case; on Android the text
    // stays as typed.
    if (!Utility::isAndroid) box->setText(lowerCaseAscii(text));
}

void RegisterWithUsLayer::editingEnded(engine::EditBox* box) {
    const std::string email = box->getText();
    engine::ValueMap values{{"email", email}, {"loginwith", "0"}};
    if (email.empty()) {
        engine::messageBox("Please Fill Required Items", "Information Required");
        return;
    }
    // The values go out under the check's tag, which serverResponseComplete looks for when the
    // reply comes.
    requestForRegisterAndListen(values, kRequestCheckEmailExist);
}

void RegisterWithUsLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    // Ignores replies to other requests, and one that arrives after the hand-over has cleared the
    // box.
    if (tag != kRequestCheckEmailExist || !emailBox_) return;
    rapidjson::Document reply;
    // A reply that cannot be read is logged and the screen stays, so the player can edit the
    // address and send it again.
    if (!ServerListener::readReply(json, reply)) {
        engine::log("Parser Error");
        return;
    }
    // Built here because both ways on need the address, and the box is given up before the
    // hand-over.
    engine::ValueMap values{{"email", emailBox_->getText()}, {"loginwith", "0"}, {"SelectionType", 1}};
    // A bit of 1 sends the player to candidate selection with these values; any other number opens
    // the login screen for an existing account.
    if (json::readInt(reply, "registerBit") == 1) {
        // Holds the layer until the method returns, since the hand-over removes it from the scene
        // while its own code is still running.
        engine::RefPtr<RegisterWithUsLayer> keepAlive(this);
        stopListening();
        emailBox_ = nullptr;
        handOverToCandidateSelection(this, values);
        return;
    }
    engine::Director::getInstance()->replaceScene(PasswordScene::create(values, kRegistrationLogin));
}

void RegisterWithUsLayer::serverListenerResponseFaliure() { showRespondingFailed(); }

void RegisterWithUsLayer::serverResponseError(int, std::string successText) { engine::messageBox(successText, "ERROR"); }

}  // namespace caucora
