#pragma once
// The one modal overlay: it darkens the screen, swallows every touch, and shows one of four
// dialogs. The creator adds it to the scene on screen (with the tag and z-order of its kind);
// a button removes it, and so do the owners of the waiting indicator (the reply) and of the
// network-failure notice (the network coming back).
//
// Dialogs (every picture centred on the screen; a button is a two-state menu item made from
// one picture, its text a "Lato-Black.ttf" 35 white label tagged `kButtonTextTag`); the
// buttons and what they do are listed with their tags below:
//  - voting offer: "popback.png", three buttons in a column 20 points apart at 0.32 of the
//    picture's height;
//  - password offer: "PasswordPopup.png", one button;
//  - network failure: "NetworkPopUp.png", one button;
//  - waiting indicator: "CircularIndicatorBg.png" with "CirclularIndicator.png" turning 360
//    degrees per second; no button.
// A picture that cannot be found leaves its part of the dialog out (with a log line).

#include "app/CMSceneParent.hpp"
#include "app/OverlayTags.hpp"
#include "engine/RefPtr.hpp"

namespace engine {
class EventListenerTouchOneByOne;
class Ref;
}  // namespace engine

namespace caucora {

enum PType : int {
    kPopUpVoting = 1,          // voting offer
    kPopUpPassword = 3,        // password offer
    kPopUpNetworkFailure = 4,  // network failure: kNetworkFailurePopUpTag / ZOrder
    kPopUpWaiting = 5,         // waiting indicator: kWaitingPopUpTag / ZOrder
};

class PopUpLayer : public CMLayerParent {
public:
    // Button tags, and the tag of a button's text.
    // Voting offer: "I VOTE FOR CAUCORA" asks the host for the store page and offers no more;
    // "I AM UNDECIDED" offers again later; "I AM NOT VOTING" offers no more.
    static constexpr int kVoteButtonTag = 9001;
    static constexpr int kUndecidedButtonTag = 9002;
    static constexpr int kNotVotingButtonTag = 9003;
    // Password offer, "ButtonOk.png": opens the password scene in set-password mode
    // (REGISTRATIONTYPE 3) with the user's "email" and "User_ID".
    static constexpr int kPasswordOkButtonTag = 9006;
    // Network failure, "Retry.png": closes the notice when the network is back, else shrinks
    // and bounces the dialog back and keeps it.
    static constexpr int kRetryButtonTag = 9007;
    static constexpr int kButtonTextTag = 3000;
    // The action tag of the retry bounce.
    static constexpr int kRetryBounceActionTag = 9700;

    static PopUpLayer* create(PType kind);
    bool init(PType kind);

    void onEnter() override;
    void onExit() override;

    void menuCallBack(engine::Ref* sender);

    PType getKind() const { return kind_; }
    // The shade under the dialog, and the dialog's picture (nullptr before the layer is
    // entered, or when the picture is missing).
    engine::LayerColor* getShade() const { return shade_; }
    engine::Node* getDialog() const { return dialog_; }

    // Public so that the factory can build it; use `create`.
    PopUpLayer() = default;

private:
    void buildDialog();
    void addButtons(engine::Node* dialog);
    void playRetryBounce();

    PType kind_ = kPopUpWaiting;
    engine::LayerColor* shade_ = nullptr;  // a child
    engine::Node* dialog_ = nullptr;       // a child, once entered
    engine::RefPtr<engine::EventListenerTouchOneByOne> swallower_;
};

}  // namespace caucora
