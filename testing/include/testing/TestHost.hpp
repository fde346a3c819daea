#pragma once
// The host used by tests: records every message the game sends and lets the test deliver
// the host's replies, as the phone's native side would, on the main thread.

#include <string>
#include <vector>

#include "app/Host.hpp"

namespace caucora {

class TestHost : public Host {
public:
    void onMessage(const HostMessage& message) override { messages.push_back(message); }

    // Delivers a reply through the bridge; false when no handler waits for it.
    bool reply(const std::string& replyName, const HostParams& params = {});

    std::size_t count(const std::string& name) const;
    // The last message of that name, or nullptr.
    const HostMessage* last(const std::string& name) const;
    std::vector<std::string> names() const;

    std::vector<HostMessage> messages;
};

}  // namespace caucora
