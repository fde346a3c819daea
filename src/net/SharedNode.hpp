#pragma once
// The one node that travels with the scene on screen: it holds the device's network status
// as the host reports it, reacts to the host's unasked calls (network change, push
// notification, home-screen quick action), and reports item changes (Campaign Cash and the
// four SuperPacks) to the server.

#include <string>

#include "app/HostMessage.hpp"
#include "engine/Node.hpp"

namespace caucora {

class SharedNode : public engine::Node {
public:
    // Creates the node on first use (network status true, asks the host for the status) and
    // registers the host's unasked handlers on every call.
    static SharedNode* getInstance();
    static void destroyInstance();

    virtual bool getNetworkStatus() const { return networkStatus_; }
    virtual void setNetworkStatus(bool connected) { networkStatus_ = connected; }

    // Reports one item change: `item` is "coins", "fifty_fifty", "pick_two", "skip_ques" or
    // "add_time"; plusminus 1 = added, 0 = taken away.
    void updateUserItemsLeft(const std::string& item, int count, int plusminus);

    // Host replies and calls.
    void networkStatusUpdate(const HostParams& params);
    void handlePushNotification(const HostParams& params);
    void touchOnIcon(const HostParams& params);

private:
    bool networkStatus_ = true;
};

}  // namespace caucora
