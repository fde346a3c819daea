/*
 * Turns one press of the back key into at most one tap on a menu item of the running scene. The
 * topmost visible pop-up decides first; without one, the first screen layer found, in the order
 * tested, supplies the tag of its button. The result of pressItem is handed back, so false means
 * that no tap went through.
 */
#include "BackKey.hpp"

#include "NodeSearch.hpp"
#include "Touching.hpp"
#include "account/PasswordLayer.hpp"
#include "account/PopUpLayer.hpp"
#include "account/RegisterWithUsLayer.hpp"
#include "engine/Director.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "game/MapLayer.hpp"
#include "lobby/GameWithFriendLayer.hpp"

namespace caucora::desktop {
namespace {

bool pressItem(engine::Node* root, int tag) {
    engine::MenuItem* item = findItem(root, tag);
    // A missing or disabled item gives false before tapNode is reached.
    return item && item->isEnabled() && tapNode(item);
}

// The pop-up drawn on top: the scene's last child of the highest z-order.
PopUpLayer* topPopUp(engine::Scene* scene) {
    PopUpLayer* top = nullptr;
    for (engine::Node* child : scene->getChildren()) {
        auto* popUp = dynamic_cast<PopUpLayer*>(child);
        // With >= a later child wins a tie: of two visible pop-ups at z-order 10, the second is
        // kept.
        if (popUp && popUp->isVisible() && (!top || popUp->getLocalZOrder() >= top->getLocalZOrder())) top = popUp;
    }
    return top;
}

}  // namespace

bool pressBackKey() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    // A pop-up settles the press, so a button of the screen beneath is not tried.
    if (PopUpLayer* popUp = topPopUp(scene)) {
        switch (popUp->getKind()) {
            case kPopUpVoting: return pressItem(popUp, PopUpLayer::kUndecidedButtonTag);
            case kPopUpNetworkFailure: return pressItem(popUp, PopUpLayer::kRetryButtonTag);
            default: return false;  // a wait, or an offer with one answer: back does not skip it
        }
    }
    if (auto* map = findFirstOfType<MapLayer>(scene)) return pressItem(map, MapLayer::kTagBackButton);
    if (auto* friends = findFirstOfType<GameWithFriendLayer>(scene))
        return pressItem(friends, GameWithFriendLayer::kBackTag);
    if (auto* password = findFirstOfType<PasswordLayer>(scene))
        return pressItem(password, PasswordLayer::kBackButtonTag);
    if (auto* registration = findFirstOfType<RegisterWithUsLayer>(scene))
        return pressItem(registration, RegisterWithUsLayer::kBackButtonTag);
    return false;
}

}  // namespace caucora::desktop
