#pragma once
// The one node that travels with the scene on screen (every CMSceneParent takes it in): it
// holds the device's network status as the host reports it, reacts to the host's unasked
// calls (network change, push notification, home-screen quick action), and reports item
// changes (Campaign Cash and the four SuperPacks) to the server.
//
// Host calls and what they do:
//  - "networkStatusUpdate" {"Connection": "true"/"false"} (group "ServerListenerSelectors"):
//    online → the custom event `kNetworkStatusEvent` is dispatched and the network-failure
//    pop-up (kNetworkFailurePopUpTag) leaves the scene on screen; offline → that pop-up is
//    shown, at most one;
//  - "handlePushNotification" {"action"} (group "SharedNode"): "clearNotification" is sent;
//    actions 1-4 while the menu scene is on screen also reset the badge count (kind 13);
//  - "touchOnIcon" {"action"} (group "SharedNode"): action 1 opens the create-game scene,
//    unless nobody is logged in, a question is on screen, or the friends or create-game
//    scene is on screen already.

#include <string>

#include "app/HostMessage.hpp"
#include "engine/Node.hpp"

namespace caucora {

class SharedNode : public engine::Node {
public:
    static constexpr const char* kNetworkStatusEvent = "NETWORK_STATUS";

    // Creates the node on first use (network status true; asks the host for the status) and
    // makes sure the host's unasked calls reach it.
    static SharedNode* getInstance();
    static SharedNode* getInstanceIfExists();
    // Takes the node out of its scene and forgets it (tests start from a fresh state).
    static void destroyInstance();

    virtual bool getNetworkStatus() const { return networkStatus_; }
    virtual void setNetworkStatus(bool connected) { networkStatus_ = connected; }

    // Reports one item change (kind 14, silent, never delivered): `item` is "coins",
    // "fifty_fifty", "pick_two", "skip_ques" or "add_time"; plusminus 1 = added, 0 = taken.
    void updateUserItemsLeft(const std::string& item, int count, int plusminus);

    // Host replies and calls.
    void networkStatusUpdate(const HostParams& params);
    void handlePushNotification(const HostParams& params);
    void touchOnIcon(const HostParams& params);

    // Public so that the factory can build it; use `getInstance`.
    SharedNode() = default;

private:
    static void registerHostCalls();

    bool networkStatus_ = true;
};

}  // namespace caucora
