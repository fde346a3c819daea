#pragma once
// The game's side of the host bridge: sends named messages to the host and routes the
// host's named replies to handlers registered beforehand.
//
// A handler is registered under a group (the registering class's name, or
// "ServerListenerSelectors" / "SharedNode") and a reply name; when several groups wait for
// the same name, the first registered receives the reply. A screen removes its group when it
// leaves, so no handler outlives its owner. Replies for which nobody waits are logged and
// dropped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Host.hpp"
#include "app/HostMessage.hpp"

namespace caucora {

class NativeBridge {
public:
    using Handler = std::function<void(const HostParams& params)>;

    static NativeBridge* shared();
    static void destroyInstance();

    // The host receiving messages; not owned (it outlives the bridge: the runner or the test
    // owns it). With no host, messages are logged and dropped.
    void setHost(Host* host) { host_ = host; }
    Host* getHost() const { return host_; }

    void sendMessage(const std::string& name);
    void sendMessage(const std::string& name, const HostParams& params);

    void addHandler(const std::string& group, const std::string& replyName, Handler handler);
    void removeGroup(const std::string& group);
    bool hasHandler(const std::string& replyName) const;

    // Called by the host on the main thread. Returns false when no handler waits for it.
    bool deliverReply(const std::string& replyName, const HostParams& params);

private:
    struct Registration {
        std::string group;
        std::string replyName;
        std::shared_ptr<Handler> handler;
    };

    void send(HostMessage message);

    Host* host_ = nullptr;
    std::vector<Registration> registrations_;  // in order registered
};

}  // namespace caucora
