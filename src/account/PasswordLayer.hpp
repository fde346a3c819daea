#pragma once
// The password screen, in two modes with one layout.
//
// Login (REGISTRATIONTYPE 2): the player of an existing e-mail account types the password;
// the screen also offers a Facebook login (1018, on to candidate selection in this scene), a
// password reset mailed to the address carried in from registration (1019) and a way back to
// registration (1009). Set password (3): a logged-in player types a new password; once the
// server has it, the player is logged out (and out of Facebook) and lands on sign-up.
//
// Box 1003 is masked. When editing ends its text is sent — as the request's password and
// nowhere else: it is not kept in the screen's values, written to the stored settings, or
// logged (the server channel masks it in its log lines).

#include <string>

#include "app/CMSceneParent.hpp"
#include "app/HostMessage.hpp"
#include "engine/EditBox.hpp"
#include "engine/Value.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class LayerColor;
class Menu;
class Ref;
}  // namespace engine

namespace caucora {

class PasswordLayer : public CMLayerParent, public engine::EditBoxDelegate, public ServerDelegate {
public:
    static constexpr int kPasswordBoxTag = 1003;
    static constexpr int kBackButtonTag = 1009;
    static constexpr int kFacebookButtonTag = 1018;
    static constexpr int kResetButtonTag = 1019;
    static constexpr const char* kHostGroup = "PasswordLayer";

    static PasswordLayer* create(const engine::ValueMap& values, int registrationType);
    bool init(const engine::ValueMap& values, int registrationType);

    void onEnter() override;
    void onExit() override;

    void menuCallBack(engine::Ref* sender);
    void loginDetailViaFacebook(const HostParams& profile);

    void editingEnded(engine::EditBox* box) override;

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    const engine::ValueMap& getValues() const { return values_; }
    int getRegistrationType() const { return registrationType_; }
    engine::LayerColor* getBackground() const { return background_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::EditBox* getPasswordBox() const { return passwordBox_; }

    PasswordLayer() = default;

private:
    void buildLoginExtras(engine::Node* bar, float boxBottom);
    void loginSucceeded(const std::string& json);
    void passwordSet();
    void loggedOut();

    engine::ValueMap values_;
    engine::LayerColor* background_ = nullptr;  // a child
    engine::Menu* menu_ = nullptr;              // a child of the background
    int registrationType_ = 0;
    engine::EditBox* passwordBox_ = nullptr;    // a child of the background
};

}  // namespace caucora
