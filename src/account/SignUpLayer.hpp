#pragma once
// The sign-up choice, for a player who is not logged in: an e-mail address (on to the
// registration screen) or a Facebook login (straight on to candidate selection, in this
// scene), and a mail to support for trouble signing in.
//
// Buttons: 3 e-mail, 1 Facebook, 6 "Trouble Signing in?Get Help!". The host's Facebook
// profile ("loginDetailViaFacebook") is handed to candidate selection with an empty password
// and location and "loginwith" "1"; this layer then leaves the scene.

#include "app/CMSceneParent.hpp"
#include "app/HostMessage.hpp"
#include "engine/Menu.hpp"

namespace engine {
class LayerColor;
class Ref;
}  // namespace engine

namespace caucora {

class SignUpLayer : public CMLayerParent {
public:
    static constexpr int kFacebookButtonTag = 1;
    static constexpr int kEmailButtonTag = 3;
    static constexpr int kHelpButtonTag = 6;
    static constexpr const char* kHostGroup = "SignUpLayer";

    static SignUpLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void menuCallBack(engine::Ref* sender);
    void loginDetailViaFacebook(const HostParams& profile);

    engine::LayerColor* getBackground() const { return background_; }
    engine::Menu* getMenu() const { return menu_; }

    SignUpLayer() = default;

private:
    engine::LayerColor* background_ = nullptr;  // a child
    engine::Menu* menu_ = nullptr;              // a child of the background
};

}  // namespace caucora
