#pragma once
// The host side of the bridge: whatever answers the game's named messages (the phone's
// native code, the desktop host, the test host). It replies, on the main thread, through
// NativeBridge::deliverReply.

#include "app/HostMessage.hpp"

namespace caucora {

class Host {
public:
    virtual ~Host() = default;
    virtual void onMessage(const HostMessage& message) = 0;
};

}  // namespace caucora
