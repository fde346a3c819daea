#pragma once
// Registration with an e-mail address: the player types an address and the server says
// whether an account has it. A new address goes on to candidate selection (in this scene),
// which registers the account; a known one to the password screen in login mode.
//
// Box 1002 takes the address: on every platform but Android what is typed turns to lower case
// at once. When editing ends the address in the box is checked (checkEmailExist); the values
// handed on after the reply are read from the box again. Button 1009 goes back to sign-up.

#include <string>

#include "app/CMSceneParent.hpp"
#include "engine/EditBox.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class LayerColor;
class Menu;
class Ref;
}  // namespace engine

namespace caucora {

class RegisterWithUsLayer : public CMLayerParent, public engine::EditBoxDelegate, public ServerDelegate {
public:
    static constexpr int kEmailBoxTag = 1002;
    static constexpr int kBackButtonTag = 1009;

    static RegisterWithUsLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void menuCallBack(engine::Ref* sender);

    void textChanged(engine::EditBox* box, const std::string& text) override;
    void editingEnded(engine::EditBox* box) override;

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    engine::LayerColor* getBackground() const { return background_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::EditBox* getEmailBox() const { return emailBox_; }

    RegisterWithUsLayer() = default;

private:
    engine::LayerColor* background_ = nullptr;  // a child
    engine::Menu* menu_ = nullptr;              // a child of the top bar
    engine::EditBox* emailBox_ = nullptr;       // a child of the background
};

// ASCII letters in lower case; every other byte as it is.
std::string lowerCaseAscii(std::string text);

}  // namespace caucora
